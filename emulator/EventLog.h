// One line per event (frame received, answer sent, fault, write, modem
// command), so that tests can see what reached the meter.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace emu {

class EventLog {
public:
    EventLog() = default;
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    bool Open(const std::string& path);
    void Line(const std::string& text);
    void Frame(const char* tag, const uint8_t* data, size_t size);
    bool Verbose() const { return verbose_; }
    void SetVerbose(bool verbose) { verbose_ = verbose; }

private:
    std::FILE* file_ = nullptr;
    bool verbose_ = false;  // also to stderr
};

std::string Hex(const uint8_t* data, size_t size);

}  // namespace emu
