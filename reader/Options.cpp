#include "reader/Options.h"

#include "talvik/Version.h"

#include <charconv>

namespace reader {
namespace {

constexpr int kMaxJobs = 256;

bool ParseJobs(const std::string& text, int& jobs) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxJobs)
        return false;
    jobs = value;
    return true;
}

// The set options go together only as the usage says.
bool SetOptionsFit(const Options& options, std::string& error) {
    const int actions =
        !options.saveSet.empty() + !options.compareSet.empty() + !options.applySet.empty();
    if (actions > 1) {
        error = "--save-set, --compare-set and --apply-set exclude each other";
        return false;
    }
    if (options.dryRun && options.applySet.empty()) {
        error = "--dry-run goes with --apply-set";
        return false;
    }
    if (!options.passwordFile.empty() && options.applySet.empty()) {
        error = "--password-file goes with --apply-set";
        return false;
    }
    return true;
}

}  // namespace

const char* UsageText() {
    return R"(Usage: talvik-read [--base FILE] [--ini FILE] [--node NAME]... [--device NAME]... [--all]
                   [--out DIR] [--jobs N] [--compare] [--quiet] [--help] [--version]
                   [--save-set FILE | --compare-set FILE | --apply-set FILE [--dry-run]
                    [--password-file FILE]]

Reads the configuration of the chosen meters of the node base and writes each
one's report as "Сохранить как..." does, to
DIR/<n>_<node>/<d>_<device>/<YYYYMMDD-HHMMSS>.txt (n, d: the node's and the
device's places in the node base), DIR/summary.csv (this run) and
DIR/history.csv (every run, appended).

  --base FILE    the node base (default: the configurator's own, found as it
                 finds it: NodeBase.dat in the program folder when the user
                 may write there, else in $XDG_DATA_HOME/talvik, by default
                 ~/.local/share/talvik)
  --ini FILE     the settings file with the channel settings (default: the
                 configurator's own settings file)
  --node NAME    read the meters of this node (repeatable)
  --device NAME  only these meters within the chosen nodes (repeatable)
  --all          every meter of every node
  --out DIR      where reports and summary.csv go (default: the current folder)
  --jobs N       meters on IP lines read at once (default 4); a serial port or
                 a modem line carries one meter at a time
  --compare      print each configuration line that changed since the
                 meter's newest earlier report in DIR, dated; totals and
                 running time are readings, not changes
  --quiet        print only failures
  --save-set FILE     save the settings set (.tks) of the one chosen meter,
                      read fresh from it
  --compare-set FILE  print each chosen meter's differences from the set;
                      nothing is written
  --apply-set FILE    write the differing values of the set to each chosen
                      meter and read each one back
  --dry-run           with --apply-set: print what would be written, write nothing
  --password-file FILE  the meters' password for --apply-set, sent before the
                      writes; only its owner may read the file
  --help         this text
  --version      the program's version

The summary's set column: equal, applied, refused, mismatch (saved for
--save-set). Every write goes to writes.csv beside the node base.

Exit status: 0 every meter read (and every set applied), 1 at least one
failed, 2 usage error, an unreadable node base, settings, set or password
file, or an output folder that cannot be written or that another run is
writing to.
)";
}

std::string VersionText() { return std::string("talvik-read (TALVIK ") + talvik::kVersion + ")"; }

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        if (const std::size_t eq = name.find('=');
            name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.erase(eq);
            hasValue = true;
        }
        const auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        const auto noValue = [&]() -> bool {
            if (hasValue) error = name + " takes no value";
            return !hasValue;
        };

        if (name == "--base" || name == "--ini" || name == "--node" || name == "--device" ||
            name == "--out" || name == "--jobs" || name == "--save-set" ||
            name == "--compare-set" || name == "--apply-set" || name == "--password-file") {
            if (!takeValue()) return false;
            if (value.empty()) {
                error = name + " needs a value";
                return false;
            }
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
                error =
                    "--jobs needs a number from 1 to " + std::to_string(kMaxJobs) + ": " + value;
                return false;
            }
        } else if (name == "--all" || name == "--compare" || name == "--quiet" ||
                   name == "--dry-run" || name == "--help" || name == "-h" || name == "--version") {
            if (!noValue()) return false;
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
            error = "unknown option: " + args[i];
            return false;
        }
    }
    if (options.help || options.version) return true;
    if (!SetOptionsFit(options, error)) return false;
    if (!options.all && options.nodes.empty()) {
        error = options.devices.empty() ? "choose meters: --node NAME or --all"
                                        : "--device chooses within nodes: add --node NAME or --all";
        return false;
    }
    return true;
}

}  // namespace reader
