// talvik-read: reads the chosen meters of the node base without a window.
// Exit status: 0 every meter read, 1 at least one failed or differs from the
// set compared with, 2 a usage error or an input that cannot be used
// (nothing is written then).
#include "base/AppendFile.h"
#include "base/AtomicFile.h"
#include "base/FileLock.h"
#include "base/FsPath.h"
#include "base/Profile.h"
#include "base/ProgramPath.h"
#include "base/RegularFile.h"
#include "base/SystemError.h"
#include "base/UserFolders.h"
#include "exchange/ChannelSettings.h"
#include "nodebase/NodeBaseFile.h"
#include "nodebase/NodeBaseFolder.h"
#include "reader/Console.h"
#include "reader/ConsoleSetup.h"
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

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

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
    std::fprintf(stderr, "talvik-read: %s\n", Printable(message).c_str());
    return kExitUsage;
}

// The one lock of a run on its output folder: a second run into the same
// folder is refused while the first one writes there.
constexpr const char* kOutputLockFile = ".talvik-read.lock";

std::string ProgramFolder() {
    const std::string exe = fw::SystemExecutablePath();
    if (exe.empty()) return ".";
    const fs::path folder = fs::path(std::u8string(exe.begin(), exe.end())).parent_path();
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
}

// A settings file named on the command line must be there; the default one
// may be missing (the defaults apply, as in the window). Either must be a
// regular file of a settings file's size, as the window takes it.
bool SettingsReadable(const std::string& path, bool named, std::string& error) {
    const fw::RegularFileOpen opened = fw::OpenRegularFile(path, fw::kMaxSettingsFileSize);
    using Outcome = fw::RegularFileOpen::Outcome;
    switch (opened.outcome) {
        case Outcome::Opened:
            return true;
        case Outcome::Missing:
            if (!named) return true;
            break;
        case Outcome::Failed:
            break;
        case Outcome::NotRegular:
            error = "файл настроек " + path + ": это не обычный файл";
            return false;
        case Outcome::TooLarge:
            error = "файл настроек " + path + ": слишком велик для файла настроек (" +
                    std::to_string(opened.size) + " байт)";
            return false;
    }
    error = "файл настроек " + path + ": " +
            fw::SystemErrorText(opened.systemError ? opened.systemError : ENOENT);
    return false;
}

// The node base the configurator uses: by the same rule as the window
// (nodebase/NodeBaseFolder.h). A user's folder without its first-start copy
// yet reads the program folder's base, which the window would copy.
std::string DefaultBasePath(const std::string& programDir) {
    const std::string folder = nodebase::NodeBaseFolderFor(programDir, nodebase::FolderIsWritable);
    const std::string own = nodebase::NodeBaseFilePath(folder);
    std::error_code ec;
    if (folder != programDir && !fs::exists(own, ec) &&
        fs::exists(nodebase::NodeBaseFilePath(programDir), ec))
        return nodebase::NodeBaseFilePath(programDir);
    return own;
}

// The node base as the window's loader reads it: a damaged file is used as
// far as it is whole (and said so); false when nothing can be used.
bool LoadNodeBase(const std::string& path, CNodeList& list, std::string& error) {
    const NodeBaseFileResult result = nodebase::ReadNodeBaseFile(path, list);
    using Outcome = NodeBaseFileResult::Outcome;
    if (result.outcome == Outcome::Missing) {
        error = "нет базы узлов учета: " + path;
        return false;
    }
    if (!result.Ok()) {
        error = "база узлов учета " + path + ": " + result.UserMessage();
        return false;
    }
    if (result.outcome == Outcome::Damaged) {
        std::fprintf(stderr, "talvik-read: база узлов учета %s: %s\n", Printable(path).c_str(),
                     result.UserMessage().c_str());
        if (list.GetNodeCount() == 0) {
            error = "в базе узлов учета нет ни одного годного узла: " + path;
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

// The output folder exists (it is created), no other run holds it, and it
// takes new files.
bool OutputWritable(const fs::path& outDir, fw::CFileLock& lock, std::string& error) {
    std::error_code ec;
    fs::create_directories(outDir, ec);
    const std::string lockPath = fw::Utf8Path(outDir / kOutputLockFile);
    if (!ec) {
        const fw::CFileLock::Outcome locked = lock.Lock(lockPath);
        if (locked == fw::CFileLock::Outcome::Busy) {
            error = "в папку отчётов " + fw::Utf8Path(outDir) +
                    " уже пишет другой запуск talvik-read (блокировка " + lockPath +
                    "); ничего не записано";
            return false;
        }
        if (locked == fw::CFileLock::Outcome::Failed) {
            error = "папка отчётов " + fw::Utf8Path(outDir) + ": " +
                    fw::SystemErrorText(lock.SystemError());
            return false;
        }
    }
    const int writeError = ec ? 0 : fw::FolderWriteError(fw::Utf8Path(outDir));
    if (ec || writeError) {
        error = "папка отчётов " + fw::Utf8Path(outDir) + ": " +
                (ec ? ec.message() : fw::SystemErrorText(writeError));
        return false;
    }
    return true;
}

int WriteSummary(const fs::path& outDir, const std::vector<SummaryRow>& rows) {
    const std::string path = fw::Utf8Path(outDir / kSummaryFile);
    const fw::AtomicWriteResult result = fw::WriteFileAtomically(path, SummaryText(rows));
    if (result.Ok()) return 0;
    std::fprintf(stderr, "talvik-read: %s: %s\n", Printable(path).c_str(),
                 fw::SystemErrorText(result.systemError).c_str());
    return -1;
}

// The run's rows at the end of DIR/history.csv, whole or not at all.
int AppendHistory(const fs::path& outDir, const std::string& runTime,
                  const std::vector<SummaryRow>& rows) {
    const std::string path = fw::Utf8Path(outDir / kHistoryFile);
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    int error = fd < 0 ? errno : 0;
    struct stat info {};
    if (!error && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)))
        error = errno ? errno : EINVAL;
    if (!error) error = fw::AppendWhole(fd, HistoryText(runTime, rows, info.st_size == 0));
    if (fd >= 0) ::close(fd);
    if (!error) return 0;
    std::fprintf(stderr, "talvik-read: %s: %s\n", Printable(path).c_str(),
                 fw::SystemErrorText(error).c_str());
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
        error = "файл набора " + sets.path + ": " + parsed.Text();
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
        return Fail(error + " (см. --help)");
    if (options.help) {
        std::fputs(UsageText(), stdout);
        std::printf("\nБаза узлов учета здесь: %s\nФайл настроек здесь: %s\n",
                    DefaultBasePath(ProgramFolder()).c_str(),
                    fw::DefaultProfilePath(kConfiguratorName).c_str());
        return kExitAllRead;
    }
    if (options.version) {
        std::puts(VersionText().c_str());
        return kExitAllRead;
    }

    const std::string programDir = ProgramFolder();
    const std::string basePath =
        options.basePath.empty() ? DefaultBasePath(programDir) : options.basePath;
    const std::string iniPath =
        options.iniPath.empty() ? fw::DefaultProfilePath(kConfiguratorName) : options.iniPath;
    if (!SettingsReadable(iniPath, !options.iniPath.empty(), error)) return Fail(error);

    SetSetup sets;
    if (!PrepareSets(options, sets, error)) return Fail(error);

    CNodeList list;
    if (!LoadNodeBase(basePath, list, error)) return Fail(error);
    const MeterChoice choice = ChooseMeters(list, options);
    if (!choice.unknownNodes.empty())
        return Fail("нет такого узла учета: " + NameList(choice.unknownNodes));
    if (!choice.unknownDevices.empty())
        return Fail("в выбранных узлах нет такого прибора: " + NameList(choice.unknownDevices));

    if (sets.action == SetAction::Save && choice.meters.size() != 1)
        return Fail("--save-set сохраняет набор одного прибора, а выбрано приборов: " +
                    std::to_string(choice.meters.size()));

    const fs::path outDir = fw::FsPath(options.outDir);
    fw::CFileLock outputLock;
    if (!OutputWritable(outDir, outputLock, error)) return Fail(error);
    const std::string runTime = DateTimeText(report::LocalTimeNow());

    RunSetup setup;
    setup.programDir = programDir;
    setup.iniPath = iniPath;
    setup.outDir = outDir;
    setup.jobs = options.jobs;
    setup.compare = options.compare;
    setup.sets = sets;
    // Every write is journalled beside the node base, as the window does.
    writelog::WriteJournal journal("talvik-read");
    journal.SetPath(writelog::JournalPath(fw::Utf8Path(fw::FsPath(basePath).parent_path())));
    journal.SetProblemReport(
        [](const std::string& text) { std::fprintf(stderr, "talvik-read: %s\n", text.c_str()); });
    setup.journal = &journal;
    IniSettings settings(iniPath);
    setup.commPort = LoadChannelSettings(settings).CommNum;

    InstallInterruptHandler();
    Console console(stderr, PrepareStandardError(), options.quiet);
    ReadRun run(setup, console);
    const std::vector<SummaryRow> rows = run.Run(choice.meters);
    const bool summaryWritten = WriteSummary(outDir, rows) == 0;
    const bool historyWritten = AppendHistory(outDir, runTime, rows) == 0;
    const bool allDone = run.AllRead() && !run.SetDiffers();
    return allDone && summaryWritten && historyWritten ? kExitAllRead : kExitSomeFailed;
}
