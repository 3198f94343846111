// Loads <bin>/Transport.so as the program does (SharedLibrary + CreateTransport)
// and records the notifications a transport object sends.
#pragma once

#include "abi/ITransport.h"
#include "exchange/SharedLibrary.h"
#include "tests/support/TempFolder.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class TransportLibrary {
public:
    // Loads `path`, or Transport.so beside the running executable.
    explicit TransportLibrary(const std::string& path = {});
    TransportLibrary(const TransportLibrary&) = delete;
    TransportLibrary& operator=(const TransportLibrary&) = delete;

    bool Loaded() const { return create_ != nullptr; }
    const std::string& Error() const { return error_; }
    // A new object; the caller Releases it.
    ITransport* Create() const { return create_ ? create_() : nullptr; }

private:
    SharedLibrary library_;
    CreateTransportFn create_ = nullptr;
    std::string error_;
};

struct TransportMessage {
    std::string text;
    uint32_t kind;
    int32_t value;
};

// Thread-safe record of OnActivity1/2 and OnMessage.
class RecordingEvents : public ITransportEvents {
public:
    int32_t OnActivity2(int32_t, int32_t) override;
    int32_t OnActivity1(int32_t, int32_t) override;
    int32_t OnMessage(const char* text, uint32_t kind, int32_t value) override;

    int Sent() const { return sent_.load(); }
    int Received() const { return received_.load(); }
    std::vector<TransportMessage> Messages() const;
    bool HasKind(uint32_t kind) const;
    int32_t LastLinkState() const;

private:
    std::atomic<int> sent_{0}, received_{0};
    mutable std::mutex mutex_;
    std::vector<TransportMessage> messages_;
};

// A ConnectParams block with its two 260-byte text buffers.
struct ConnectBlock {
    char text1[260] = {};
    char text2[260] = {};
    ConnectParams params{};

    ConnectBlock(int32_t type, int32_t port, int32_t speed, const std::string& t1,
                 const std::string& t2, ITransportEvents* events);
    ConnectParams Params();  // pointers refreshed to this block's buffers
};

// A read or write of one parameter through Exchange.
struct ExchangeCall {
    std::vector<uint8_t> request;
    uint8_t answer[2148] = {};
    int32_t capacity = 2148;
    int32_t length = -1;
    int32_t attempts = 1;
    int32_t pauseMs = 0;
    int32_t address = 1;

    static std::vector<uint8_t> Read(uint16_t number, uint8_t length);
    static std::vector<uint8_t> Write(uint16_t number, const std::vector<uint8_t>& value);
    int32_t Run(ITransport& transport);
    std::vector<uint8_t> Answer() const;
};

}  // namespace testsupport

namespace testsupport {

// A private copy of Transport.so in a temporary folder with its own
// Transport.ini, so that a test can map COM ports to its ptys without
// touching the build folder that other tests share.
class TransportFolder {
public:
    // ports: COM number → device path, written as [Ports] COM<n>=<path>.
    explicit TransportFolder(const std::vector<std::pair<int, std::string>>& ports);
    TransportFolder(const TransportFolder&) = delete;
    TransportFolder& operator=(const TransportFolder&) = delete;

    const std::string& LibraryPath() const { return library_; }
    const std::string& Folder() const { return folder_; }

private:
    TempFolder temp_;
    std::string folder_;
    std::string library_;
};

}  // namespace testsupport
