// Runs talvik-read as a child process, its standard output and error going
// to files, and waits for it (or interrupts it as Ctrl+C would).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace readertest {

struct ReaderResult {
    int status = -1;     // exit status; -1 when it did not end by itself in time
    std::string out;     // standard output
    std::string err;     // standard error
    long peakRssKb = 0;  // the kernel's figure for the ended process (0 when killed)
};

class ReaderProcess {
public:
    ReaderProcess() = default;
    ~ReaderProcess();
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    // program: the binary; outputs go to files in folder.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::string& folder);
    // Waits for the end (killed after timeout) and collects the outputs.
    ReaderResult Wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    void Interrupt();  // SIGINT
    void Kill();       // SIGKILL: the program gets no chance to tidy up
    // What it has written to standard error so far.
    std::string ErrorSoFar() const;

private:
    pid_t pid_ = -1;
    std::string outPath_, errPath_;
};

// Start and Wait in one.
ReaderResult RunReader(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder);

}  // namespace readertest
