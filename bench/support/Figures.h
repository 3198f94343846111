// Figures of a bench: each side's rounds as min / median / max, and the
// ratio of two sides taken pair by pair (rounds run in turn, so a drift of
// the machine's speed touches both sides of a pair alike).
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace benchfig {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread SpreadOf(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    return {v.front(), median, v.back()};
}

inline void Print(const std::string& what, const std::vector<double>& figures, const char* unit) {
    const Spread s = SpreadOf(figures);
    std::printf("%-44s min %10.3f  median %10.3f  max %10.3f %s\n", what.c_str(), s.min, s.median,
                s.max, unit);
}

// a[i] / b[i] for each pair.
inline std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (b[i] > 0) r.push_back(a[i] / b[i]);
    return r;
}

// The peak resident memory of this process in MB (VmHWM: the kernel's own
// high-water mark of this program image, not counting what a parent had).
inline double OwnPeakRssMb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(status);
    return kb / 1024.0;
}

// Runs the command (a shell command line) as a child that prints its own
// OwnPeakRssMb() last; that figure, or -1 when it printed none.
inline double ChildPeakRssMb(const std::string& command) {
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child) return -1;
    char line[256];
    double mb = -1;
    while (std::fgets(line, sizeof line, child)) std::sscanf(line, "peak-rss-mb %lf", &mb);
    return ::pclose(child) == 0 ? mb : -1;
}

// The raw side of a file: read whole with plain reads into `bytes`, whose
// memory is kept from one round to the next.
inline bool RawRead(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) == 0) bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    const bool whole = got == bytes.size();
    bytes.resize(got);
    return whole && got > 0;
}

inline std::string RawRead(const std::string& path) {
    std::string bytes;
    RawRead(path, bytes);
    return bytes;
}

// The raw side of a durable replacement: the bytes into a new file beside
// the target, flushed, renamed over it, the folder flushed.
inline bool RawDurableWrite(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".raw-tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n <= 0) break;
        put += static_cast<std::size_t>(n);
    }
    const bool ok = put == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) return false;
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0) return false;
    const bool synced = ::fsync(dir) == 0;
    ::close(dir);
    return synced;
}

inline std::string SelfPath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace benchfig
