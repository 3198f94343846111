/*
 * Starts a program with fork and execv and polls for its end, with a positive process id as the
 * sign that a child is still to be reaped. Start sets that id, Wait reaps the child and resets it
 * to -1, and the signalling calls and the destructor act only while it is positive. Output passes
 * through files, so it can be read both while the child runs and after it ends.
 */
#include "tests/reader/ReaderProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace readertest {
namespace {

// A file that cannot be opened gives an empty string.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

ReaderProcess::~ReaderProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool ReaderProcess::Start(const std::string& program, const std::vector<std::string>& args,
                          const std::string& folder) {
    outPath_ = folder + "/reader.out";
    errPath_ = folder + "/reader.err";
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // The pointers reach into argv's strings, so argv must be complete first: a later insert could
    // move them.
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ < 0) return false;
    // The child leaves through _exit, which does not flush stdio buffers copied from the parent. A
    // failed open or execv shows only later, as status 127 from Wait.
    if (pid_ == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(program.c_str(), pointers.data());
        ::_exit(127);
    }
    return true;
}

ReaderResult ReaderProcess::Wait(std::chrono::milliseconds timeout) {
    ReaderResult result;
    const auto until = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (pid_ > 0) {
        rusage usage{};
        const pid_t done = ::wait4(pid_, &status, WNOHANG, &usage);
        if (done == pid_) {
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            result.peakRssKb = usage.ru_maxrss;
            pid_ = -1;
            break;
        }
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.out = FileText(outPath_);
    result.err = FileText(errPath_);
    return result;
}

void ReaderProcess::Kill() {
    // Without the check, an id of -1 would signal every process the user may signal. pid_ stays
    // set, so that Wait still reaps the child.
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

void ReaderProcess::Interrupt() {
    if (pid_ > 0) ::kill(pid_, SIGINT);
}

std::string ReaderProcess::ErrorSoFar() const { return FileText(errPath_); }

ReaderResult RunReader(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder) {
    ReaderProcess process;
    if (!process.Start(program, args, folder)) return {};
    return process.Wait();
}

}  // namespace readertest
