/*
 * Turns the command line into Options in two stages. ParseOptions first walks the arguments,
 * splitting "--name=value" and storing each option as it comes, then checks that the collected
 * options fit together. A failure at either stage returns false with a message in error, and
 * options may then be partly filled. Each element of args is taken as an option or its value, so
 * the program name must not be among them.
 */
#include "reader/Options.h"

#include "talvik/Version.h"

#include <charconv>

namespace reader {
namespace {

// Used both by the range check and by the error message, so the two stay in step.
constexpr int kMaxJobs = 256;

bool ParseJobs(const std::string& text, int& jobs) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing characters: "4x" parses as 4 but stops before the x.
    // from_chars itself takes no leading blank or plus sign and reports an overflow through ec.
    // jobs changes only when the whole text is valid.
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxJobs)
        return false;
    jobs = value;
    return true;
}

// The set options go together only as the usage says.
bool SetOptionsFit(const Options& options, std::string& error) {
    // Each non-empty file name counts as 1, so --save-set together with --apply-set gives 2 and is
    // refused. An empty name can stand for "not given" because ParseOptions refuses empty values.
    const int actions =
        !options.saveSet.empty() + !options.compareSet.empty() + !options.applySet.empty();
    if (actions > 1) {
        error = "--save-set, --compare-set и --apply-set исключают друг друга";
        return false;
    }
    if (options.dryRun && options.applySet.empty()) {
        error = "--dry-run применяется только с --apply-set";
        return false;
    }
    if (!options.passwordFile.empty() && options.applySet.empty()) {
        error = "--password-file применяется только с --apply-set";
        return false;
    }
    return true;
}

}  // namespace

const char* UsageText() {
    // A raw literal: its line breaks and indentation are printed as they stand. The defaults and
    // option names in it are plain text, so a change to the parser has to be repeated here by
    // hand.
    return R"(Использование: talvik-read [--base ФАЙЛ] [--ini ФАЙЛ] [--node ИМЯ]... [--device ИМЯ]...
                          [--all] [--out ПАПКА] [--jobs N] [--compare] [--quiet]
                          [--help] [--version]
                          [--save-set ФАЙЛ | --compare-set ФАЙЛ | --apply-set ФАЙЛ [--dry-run]
                           [--password-file ФАЙЛ]]

Читает конфигурацию выбранных приборов базы узлов учета и записывает отчёт
каждого, как «Сохранить как...», в
ПАПКА/<n>_<узел>/<d>_<прибор>/<ГГГГММДД-ЧЧММСС>.txt (n, d — места узла и
прибора в базе узлов), ПАПКА/summary.csv (этот запуск) и ПАПКА/history.csv
(все запуски, дописывается).

  --base ФАЙЛ    база узлов учета (по умолчанию база самого конфигуратора,
                 найденная так же, как он её находит: NodeBase.dat в папке
                 программы, если пользователь может туда писать, иначе в
                 $XDG_DATA_HOME/talvik, по умолчанию ~/.local/share/talvik)
  --ini ФАЙЛ     файл настроек с настройками канала связи (по умолчанию
                 собственный файл настроек конфигуратора)
  --node ИМЯ     читать приборы этого узла учета (можно повторять)
  --device ИМЯ   только эти приборы выбранных узлов (можно повторять)
  --all          все приборы всех узлов
  --out ПАПКА    куда писать отчёты и summary.csv (по умолчанию текущая папка)
  --jobs N       сколько приборов на IP-линиях читать одновременно (по умолчанию 4);
                 COM-порт и модемная линия всегда несут один прибор за раз
  --compare      вывести с датой каждую строку конфигурации, изменившуюся с
                 последнего прежнего отчёта прибора в ПАПКА; итоги и время
                 наработки — показания, а не изменения
  --quiet        выводить только сбои
  --save-set ФАЙЛ     сохранить набор настроек (.tks) одного выбранного прибора,
                      только что прочитанный из него
  --compare-set ФАЙЛ  вывести отличия каждого выбранного прибора от набора;
                      ничего не записывается
  --apply-set ФАЙЛ    записать в каждый выбранный прибор отличающиеся значения
                      набора и прочитать каждое обратно
  --dry-run           с --apply-set: вывести, что было бы записано, не записывая
  --password-file ФАЙЛ  пароль приборов для --apply-set, передаётся перед
                      записью; читать файл может только его владелец
  --help         этот текст
  --version      версия программы

Столбец set сводки: equal (совпадает), applied (записан), refused (отказ),
mismatch (не совпал после записи; для --compare-set и --dry-run — есть
отличия), saved (сохранён, для --save-set). Параметры набора, которых нет в
приборе (ПО 15 знает только зону нечувствительности), не сравниваются и не
записываются. Каждая запись попадает в writes.csv рядом с базой узлов учета.

Код завершения: 0 — прочитаны все приборы (и записаны все наборы, а с
--compare-set и --dry-run все совпадают с набором), 1 — хотя бы один сбой или
хотя бы один прибор отличается от набора, 2 — ошибка в параметрах, не
читается база узлов, файл настроек, набора или пароля, в папку отчётов нельзя
писать или в неё уже пишет другой запуск.
)";
}

std::string VersionText() { return std::string("talvik-read (TALVIK ") + talvik::kVersion + ")"; }

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // Split at the first '=' only, so "--node=a=b" gives the name "--node" and the value
        // "a=b". An argument without the leading "--" is left whole, which makes "-h=1" an unknown
        // option.
        if (const std::size_t eq = name.find('=');
            name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.erase(eq);
            hasValue = true;
        }
        // Uses the value after '=' if there was one, even an empty one, else consumes the next
        // argument by advancing the loop's own i. That argument is taken whatever it looks like:
        // "--node --all" asks for a node called "--all".
        const auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= args.size()) {
                error = name + ": нужно значение";
                return false;
            }
            value = args[++i];
            return true;
        };
        // Tests hasValue rather than the text, so "--all=" is refused as well.
        const auto noValue = [&]() -> bool {
            if (hasValue) error = name + ": значение не нужно";
            return !hasValue;
        };

        if (name == "--base" || name == "--ini" || name == "--node" || name == "--device" ||
            name == "--out" || name == "--jobs" || name == "--save-set" ||
            name == "--compare-set" || name == "--apply-set" || name == "--password-file") {
            if (!takeValue()) return false;
            // Catches both "--out=" and an empty separate argument.
            if (value.empty()) {
                error = name + ": нужно значение";
                return false;
            }
            // --jobs has no name test of its own and is handled by the last branch. A value option
            // added to the condition above therefore needs its own branch here, or its value would
            // be parsed as a job count. Repeated --node and --device accumulate; for the others
            // the last one wins.
            if (name == "--base")
                options.basePath = value;
            else if (name == "--ini")
                options.iniPath = value;
            else if (name == "--node")
                options.nodes.push_back(value);
            else if (name == "--device")
                options.devices.push_back(value);
            else if (name == "--out")
                options.outDir = value;
            else if (name == "--save-set")
                options.saveSet = value;
            else if (name == "--compare-set")
                options.compareSet = value;
            else if (name == "--apply-set")
                options.applySet = value;
            else if (name == "--password-file")
                options.passwordFile = value;
            else if (!ParseJobs(value, options.jobs)) {
                error = "--jobs: нужно число от 1 до " + std::to_string(kMaxJobs) + ": " + value;
                return false;
            }
        } else if (name == "--all" || name == "--compare" || name == "--quiet" ||
                   name == "--dry-run" || name == "--help" || name == "-h" || name == "--version") {
            if (!noValue()) return false;
            // The last branch serves --help and -h, so a new flag without its own branch would ask
            // for the help text.
            if (name == "--all")
                options.all = true;
            else if (name == "--compare")
                options.compare = true;
            else if (name == "--quiet")
                options.quiet = true;
            else if (name == "--dry-run")
                options.dryRun = true;
            else if (name == "--version")
                options.version = true;
            else
                options.help = true;
        } else {
            // Shows the argument as typed, with any "=value" part that was cut from name; i has
            // not moved in this branch.
            error = "неизвестный параметр: " + args[i];
            return false;
        }
    }
    // Help and version need no meters, so the checks below are skipped. Errors found in the loop
    // still win: "--help --foo" fails.
    if (options.help || options.version) return true;
    if (!SetOptionsFit(options, error)) return false;
    // --device only narrows the chosen nodes and selects nothing alone, hence the separate message
    // when it was given without --node or --all.
    if (!options.all && options.nodes.empty()) {
        error = options.devices.empty()
                    ? "выберите приборы: --node ИМЯ или --all"
                    : "--device выбирает среди приборов узлов: добавьте --node ИМЯ или --all";
        return false;
    }
    return true;
}

}  // namespace reader
