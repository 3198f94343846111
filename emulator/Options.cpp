/*
 * Turns the command line into an Options structure in a single pass over the arguments. Each
 * option is split into a name and an optional inline value, then matched in one chain that checks
 * ranges and stores the result in the line, device, fault or modem settings. The first bad
 * argument stops parsing with a message in error, and the options may by then be partly filled.
 * Whether a line was chosen is checked only after the loop, so options may come in any order.
 */
#include "emulator/Options.h"

#include "talvik/Version.h"

#include <cstdlib>
#include <sstream>

namespace emu {
namespace {

// Accepts a whole decimal number between min and max, and leaves out untouched on failure. The end
// pointer rejects trailing text such as "12x", and empty text is refused separately because strtol
// would return 0 for it. On overflow strtol returns the nearest limit of long, which the range
// check rejects when the bounds are narrower than long.
bool ToInt(const std::string& text, long min, long max, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < min || value > max) return false;
    out = static_cast<int>(value);
    return true;
}

// Adds comma-separated parameter numbers to the set, so a repeated option extends the earlier list
// and duplicates merge. "27,28" adds two numbers; "27,,28" fails on the empty item. Numbers read
// before a bad item stay in the set, so the caller has to give up on false.
bool ParamList(const std::string& text, std::set<uint16_t>& out) {
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        int number = 0;
        if (!ToInt(item, 0, 65535, number)) return false;
        out.insert(static_cast<uint16_t>(number));
    }
    return !out.empty();
}

}  // namespace

std::string VersionText() { return std::string("kront-emu (TALVIK ") + talvik::kVersion + ")"; }

// The defaults quoted in the text are plain words, not taken from the structures: 300 ms for
// dialling and 1000 ms for the guard time must be changed here together with ModemOptions. The raw
// literal ends at the first closing parenthesis followed by a quote, so that pair cannot appear in
// the text.
const char* HelpText() {
    return R"(kront-emu: эмулятор расходомера КРОНТ, отвечающий по протоколу прибора.

Использование: kront-emu ЛИНИЯ [ПАРАМЕТРЫ]

Линия (ровно одна):
  --tcp ПОРТ              слушать порт TCP (0 — любой свободный); кадры в потоке
  --udp ПОРТ              слушать порт UDP (0 — любой свободный); кадр в датаграмме
  --serial ПУТЬ           работать на последовательном порту (или на конце пары pty от socat)
  --pty                   создать pty; его путь выводится строкой "PTY /dev/pts/N"
  --modem-pty             pty с модемом Hayes перед прибором
  --remote-modem-setup    pty с модемом, отвечающим на строки инициализации
                          (OK; ERROR с --modem-error; молчание с --modem-silent)
  --modem                 поставить модем Hayes перед --serial или --pty
  --bind АДРЕС            адрес, на котором слушать (по умолчанию 127.0.0.1)

Прибор:
  --address N             сетевой адрес 0-255 (по умолчанию 1)
  --firmware N            версия ПО (по умолчанию 21); 15 знает только основные
                          параметры, для 179 нужна 21 или выше
  --password N            пароль для параметра 176 (по умолчанию 12)
  --access-seconds N      сколько секунд действует доступ по паролю (по умолчанию 600)
  --access-writes N       сколько защищённых записей он разрешает (по умолчанию 0: без предела)
  --set ПАРАМЕТР=ЗНАЧЕНИЕ задать значение (можно повторять); 3 и 5 после этого
                          не меняются, 27-30 отсчитываются от значения, 80 — текст
  --frozen                значения не меняются со временем

Сбои:
  --no-answer[=P,P...]    не отвечать совсем или не отвечать на эти параметры
  --no-answer-first N     не отвечать на первые N запросов
  --bad-crc N             первые N ответов с неверной CRC
  --wrong-address N       первые N ответов с чужим адресом
  --delay-ms N            отвечать через N мс после запроса
  --code1 P,P...          отвечать на эти параметры кодом ошибки 1 и значением
  --revert P,P...         подтверждать запись этих настроек, но оставлять прежнее
                          значение (как если бы его вернули кнопки самого прибора)
  --error ПАРАМЕТР:КОД    отвечать на ПАРАМЕТР кодом ошибки КОД (можно повторять)
  --drop-after N          после N ответов: NO CARRIER на модемной линии,
                          разрыв соединения на TCP (на других линиях не действует)
  --noise N               перед каждым ответом N байт, с которых ответ начаться не может
  --foreign-datagram      UDP: перед каждым ответом ложный ответ с другого порта

Модем:
  --dial-result R         CONNECT (по умолчанию), BUSY, NO CARRIER, NO DIALTONE, NO ANSWER
                          или none (набор не кончается никогда)
  --dial-ms N             время от ATD до результата (по умолчанию 300)
  --modem-error           на каждую команду ответ ERROR
  --modem-silent          команды остаются без ответа
  --guard-ms N            защитный интервал перехода +++ (по умолчанию 1000)

Скорость линии:
  --baud N                скорость линии (по умолчанию 9600)
  --pace                  выдавать байты со скоростью линии (последовательные линии и pty)

Наблюдение:
  --log ФАЙЛ              строка на событие: кадры RX/TX в шестнадцатеричном виде, сбои,
                          записи, команды модема; SIGUSR1 добавляет снимок состояния
                          (в Windows: событие Local\kront-emu-state-<pid>)
                          ("STATE BEGIN", "P <номер> <значение>"..., "STATE END")
  --verbose               события также в стандартный поток ошибок
  --help                  этот текст
  --version               версия, затем выход

Начав слушать, выводит "READY <линия> <где>" в стандартный вывод, например
"READY TCP 127.0.0.1 5000" или "READY PTY /dev/pts/7". SIGINT и SIGTERM его останавливают.
)";
}

// Needs argc of at least 1, because the argument list is built from argv + 1.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        const size_t eq = name.find('=');
        // Only the first '=' separates name and value, and only in arguments that start with "--".
        // "--set=27=5" becomes the name "--set" and the value "27=5", the same as "--set 27=5".
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        // Gives the option's value: the inline one if present, otherwise the following argument,
        // which is consumed by advancing the loop index. It must therefore be called at most once
        // per option, or a second argument would be swallowed.
        auto next = [&](std::string& out) {
            if (inlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = name + ": нужно значение";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Fetches a value and checks its range in one step; either failure has already set error,
        // so callers just return false.
        auto number = [&](long min, long max, int& out) {
            std::string text;
            if (!next(text)) return false;
            if (!ToInt(text, min, max, out)) {
                error = "недопустимое значение " + name + ": " + text;
                return false;
            }
            return true;
        };
        std::string text;
        int n = 0;
        if (name == "--help" || name == "-h") {
            // Parsing goes on after this, so a bad argument later on the line is still reported as
            // an error.
            o.help = true;
        } else if (name == "--version") {
            o.version = true;
        } else if (name == "--tcp") {
            if (!number(0, 65535, o.port)) return false;
            o.line = LineKind::Tcp;
        } else if (name == "--udp") {
            if (!number(0, 65535, o.port)) return false;
            o.line = LineKind::Udp;
        } else if (name == "--serial") {
            if (!next(o.serial.path)) return false;
            o.line = LineKind::Serial;
        } else if (name == "--pty") {
            o.line = LineKind::Pty;
        } else if (name == "--modem-pty" || name == "--remote-modem-setup") {
            o.line = LineKind::Pty;
            o.serial.modem = true;
        } else if (name == "--modem") {
            // Sets only the modem flag and chooses no line, so --serial or --pty is still needed,
            // before or after it.
            o.serial.modem = true;
        } else if (name == "--bind") {
            if (!next(o.bind)) return false;
        } else if (name == "--address") {
            if (!number(0, 255, o.device.address)) return false;
        } else if (name == "--firmware") {
            if (!number(1, 255, o.device.firmware)) return false;
        } else if (name == "--password") {
            // Read through the int n because ToInt yields an int; that is why the upper bound is
            // 2147483647 although the field is unsigned.
            if (!number(0, 2147483647, n)) return false;
            o.device.password = static_cast<uint32_t>(n);
        } else if (name == "--access-seconds") {
            if (!number(1, 86400, o.device.accessSeconds)) return false;
        } else if (name == "--access-writes") {
            if (!number(0, 1000000, o.device.accessWrites)) return false;
        } else if (name == "--set") {
            if (!next(text)) return false;
            // Split at the first '=', so the value itself may contain one: "80=a=b" gives
            // parameter 80 and the text "a=b". Only the number is checked here; the value stays
            // text, and repeated settings are kept in the order given.
            const size_t at = text.find('=');
            if (at == std::string::npos || !ToInt(text.substr(0, at), 0, 65535, n)) {
                error = "--set: нужно ПАРАМЕТР=ЗНАЧЕНИЕ: " + text;
                return false;
            }
            o.sets.emplace_back(static_cast<uint16_t>(n), text.substr(at + 1));
        } else if (name == "--frozen") {
            o.device.frozen = true;
        } else if (name == "--no-answer") {
            // The list can only be given inline, since a separate argument could not be told from
            // the bare form. "--no-answer=27,28" silences two parameters; "--no-answer 27"
            // silences all and then fails on "27" as an unknown option.
            if (inlineValue) {
                if (!ParamList(value, o.faults.noAnswerParams)) {
                    error = "недопустимый список параметров: " + value;
                    return false;
                }
            } else {
                o.faults.noAnswerAll = true;
            }
        } else if (name == "--no-answer-first") {
            if (!number(0, 1000000, o.faults.noAnswerFirst)) return false;
        } else if (name == "--bad-crc") {
            if (!number(0, 1000000, o.faults.badCrcFirst)) return false;
        } else if (name == "--wrong-address") {
            if (!number(0, 1000000, o.faults.wrongAddressFirst)) return false;
        } else if (name == "--delay-ms") {
            if (!number(0, 600000, o.faults.delayMs)) return false;
        } else if (name == "--code1" || name == "--revert") {
            if (!next(text)) return false;
            // Both options share one parser; the conditional yields a reference to the chosen set,
            // which ParamList fills directly.
            if (!ParamList(text,
                           name == "--code1" ? o.faults.code1Params : o.faults.revertParams)) {
                error = "недопустимый список параметров: " + text;
                return false;
            }
        } else if (name == "--error") {
            if (!next(text)) return false;
            const size_t colon = text.find(':');
            int code = 0;
            // The missing-colon test must come first, as the substr calls rely on a valid
            // position. "176:5" gives n = 176 and code = 5. A later code for the same parameter
            // replaces the earlier one.
            if (colon == std::string::npos || !ToInt(text.substr(0, colon), 0, 65535, n) ||
                !ToInt(text.substr(colon + 1), 1, 127, code)) {
                error = "--error: нужно ПАРАМЕТР:КОД: " + text;
                return false;
            }
            o.faults.errorCodes[static_cast<uint16_t>(n)] = static_cast<uint8_t>(code);
        } else if (name == "--drop-after") {
            if (!number(0, 1000000, o.faults.dropAfter)) return false;
        } else if (name == "--noise") {
            if (!number(0, 255, o.faults.noiseBytes)) return false;
        } else if (name == "--foreign-datagram") {
            o.faults.foreignDatagram = true;
        } else if (name == "--dial-result") {
            if (!next(o.serial.modemOptions.dialResult)) return false;
            const std::string& r = o.serial.modemOptions.dialResult;
            // The comparison is exact, including case and the inner space, so "NO CARRIER" has to
            // reach the program as one argument.
            if (r != "CONNECT" && r != "BUSY" && r != "NO CARRIER" && r != "NO DIALTONE" &&
                r != "NO ANSWER" && r != "none") {
                error = "неизвестный результат набора: " + r;
                return false;
            }
        } else if (name == "--dial-ms") {
            if (!number(0, 600000, o.serial.modemOptions.dialMs)) return false;
        } else if (name == "--modem-error") {
            o.serial.modemOptions.errorAll = true;
        } else if (name == "--modem-silent") {
            o.serial.modemOptions.silent = true;
        } else if (name == "--guard-ms") {
            if (!number(50, 10000, o.serial.modemOptions.guardMs)) return false;
        } else if (name == "--baud") {
            // The lower bound also limits the pacing in SerialServer: at 50 baud one byte takes
            // 200 ms, at 4000000 baud 2500 ns.
            if (!number(50, 4000000, o.serial.baud)) return false;
        } else if (name == "--pace") {
            o.serial.pace = true;
        } else if (name == "--log") {
            if (!next(o.logPath)) return false;
        } else if (name == "--verbose") {
            o.verbose = true;
        } else {
            // Reports args[i] rather than name, because name has already lost any "=value" part.
            error = "неизвестный параметр: " + args[i];
            return false;
        }
    }
    // Help and version need no line, so they are exempt wherever they stand among the arguments.
    if (!o.help && !o.version && o.line == LineKind::None) {
        error =
            "выберите линию: --tcp, --udp, --serial, --pty, --modem-pty или --remote-modem-setup";
        return false;
    }
    return true;
}

}  // namespace emu
