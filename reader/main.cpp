// talvik-read: reads the chosen meters of the node base without a window.
// Exit status: 0 every meter read, 1 at least one failed, 2 a usage error
// or an input that cannot be used (nothing is written then).
#include "base/AtomicFile.h"
#include "base/Profile.h"
#include "base/SystemError.h"
#include "exchange/ChannelSettings.h"
#include "nodebase/NodeBaseFile.h"
#include "reader/Console.h"
#include "reader/IniSettings.h"
#include "reader/Interrupt.h"
#include "reader/MeterChoice.h"
#include "reader/Options.h"
#include "reader/PasswordFile.h"
#include "reader/ReadRun.h"
#include "reader/Summary.h"
#include "report/ReportFile.h"
#include "sets/SetFile.h"
#include "writelog/WriteJournal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace reader;

constexpr int kExitAllRead = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;
// The configurator's own settings file is named after its program.
constexpr const char* kConfiguratorName = "talvik";

int Fail(const std::string& message) {
    std::fprintf(stderr, "talvik-read: %s\n", message.c_str());
    return kExitUsage;
}

std::string ProgramFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// A settings file named on the command line must be there; the default one
// may be missing (the defaults apply, as in the window).
bool SettingsReadable(const std::string& path, bool named, std::string& error) {
    std::error_code ec;
    if (!named && !fs::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    if (in) return true;
    error = "settings file " + path + ": " + fw::SystemErrorText(errno ? errno : ENOENT);
    return false;
}

// The node base as the window's loader reads it: a damaged file is used as
// far as it is whole (and said so); false when nothing can be used.
bool LoadNodeBase(const std::string& path, CNodeList& list, std::string& error) {
    const NodeBaseFileResult result = nodebase::ReadNodeBaseFile(path, list);
    using Outcome = NodeBaseFileResult::Outcome;
    if (result.outcome == Outcome::Missing) {
        error = "no node base: " + path;
        return false;
    }
    if (!result.Ok()) {
        error = "node base " + path + ": " + result.UserMessage();
        return false;
    }
    if (result.outcome == Outcome::Damaged) {
        std::fprintf(stderr, "talvik-read: node base %s: %s\n", path.c_str(),
                     result.UserMessage().c_str());
        if (list.GetNodeCount() == 0) {
            error = "nothing usable in the node base " + path;
            return false;
        }
    }
    return true;
}

std::string NameList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "\"" : ", \"") + name + "\"";
    return text;
}

// The output folder exists (it is created) and takes new files.
bool OutputWritable(const fs::path& outDir, std::string& error) {
    std::error_code ec;
    fs::create_directories(outDir, ec);
    std::string probe = (outDir / ".talvik-read-XXXXXX").string();
    const int fd = ec ? -1 : ::mkstemp(probe.data());
    if (fd < 0) {
        error = "output folder " + outDir.string() + ": " +
                (ec ? ec.message() : fw::SystemErrorText(errno));
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

int WriteSummary(const fs::path& outDir, const std::vector<SummaryRow>& rows) {
    const std::string path = (outDir / kSummaryFile).string();
    const fw::AtomicWriteResult result = fw::WriteFileAtomically(path, SummaryText(rows));
    if (result.Ok()) return 0;
    std::fprintf(stderr, "talvik-read: %s: %s\n", path.c_str(),
                 fw::SystemErrorText(result.systemError).c_str());
    return -1;
}

// The set work the options ask for, its set file read and checked first.
bool PrepareSets(const Options& options, SetSetup& sets, std::string& error) {
    if (!options.saveSet.empty()) {
        sets.action = SetAction::Save;
        sets.path = options.saveSet;
        return true;
    }
    sets.path = options.compareSet.empty() ? options.applySet : options.compareSet;
    if (sets.path.empty()) return true;
    sets.action = options.compareSet.empty() ? SetAction::Apply : SetAction::Compare;
    sets.dryRun = options.dryRun;
    const sets::SetParseResult parsed = sets::ReadSetFile(sets.path);
    if (!parsed.ok) {
        error = "set file " + sets.path + ": " + parsed.Text();
        return false;
    }
    sets.set = parsed.set;
    if (options.passwordFile.empty()) return true;
    sets.hasPassword = ReadPasswordFile(options.passwordFile, sets.password, error);
    return sets.hasPassword;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error))
        return Fail(error + " (see --help)");
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return kExitAllRead;
    }
    if (options.version) {
        std::puts(VersionText().c_str());
        return kExitAllRead;
    }

    const std::string programDir = ProgramFolder();
    const std::string basePath =
        options.basePath.empty() ? nodebase::NodeBaseFilePath(programDir) : options.basePath;
    const std::string iniPath =
        options.iniPath.empty() ? fw::DefaultProfilePath(kConfiguratorName) : options.iniPath;
    if (!SettingsReadable(iniPath, !options.iniPath.empty(), error)) return Fail(error);

    SetSetup sets;
    if (!PrepareSets(options, sets, error)) return Fail(error);

    CNodeList list;
    if (!LoadNodeBase(basePath, list, error)) return Fail(error);
    const MeterChoice choice = ChooseMeters(list, options);
    if (!choice.unknownNodes.empty()) return Fail("no such node: " + NameList(choice.unknownNodes));
    if (!choice.unknownDevices.empty())
        return Fail("no such device in the chosen nodes: " + NameList(choice.unknownDevices));

    if (sets.action == SetAction::Save && choice.meters.size() != 1)
        return Fail("--save-set takes the set of one meter; " +
                    std::to_string(choice.meters.size()) + " are chosen");

    const fs::path outDir = options.outDir;
    if (!OutputWritable(outDir, error)) return Fail(error);

    RunSetup setup;
    setup.programDir = programDir;
    setup.iniPath = iniPath;
    setup.outDir = outDir;
    setup.jobs = options.jobs;
    setup.compare = options.compare;
    setup.sets = sets;
    // Every write is journalled beside the node base, as the window does.
    writelog::WriteJournal journal("talvik-read");
    journal.SetPath(writelog::JournalPath(fs::path(basePath).parent_path().string()));
    journal.SetProblemReport(
        [](const std::string& text) { std::fprintf(stderr, "talvik-read: %s\n", text.c_str()); });
    setup.journal = &journal;
    IniSettings settings(iniPath);
    setup.commPort = LoadChannelSettings(settings).CommNum;

    InstallInterruptHandler();
    Console console(stderr, ::isatty(STDERR_FILENO) != 0, options.quiet);
    ReadRun run(setup, console);
    const std::vector<SummaryRow> rows = run.Run(choice.meters);
    const bool summaryWritten = WriteSummary(outDir, rows) == 0;
    return run.AllRead() && summaryWritten ? kExitAllRead : kExitSomeFailed;
}
