/*
 * Gives the transport tests their working parts: it loads the library and finds its factory, fills
 * connection settings, builds request bodies and runs single exchanges. A body from
 * ExchangeCall::Read or Write goes into request, and Run then hands the transport pointers into
 * that same call, so the call must outlive the exchange. Notifications land in RecordingEvents,
 * whose message list is guarded by a mutex because a test may read it while another thread
 * reports.
 */
#include "tests/support/TransportLibrary.h"

#include "tests/support/EmulatorProcess.h"

#include "abi/RequestLetters.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace testsupport {

TransportLibrary::TransportLibrary(const std::string& path) {
    const std::string file =
        path.empty() ? EmulatorProcess::BinaryFolder() + "/" + EmulatorProcess::TransportFile()
                     : path;
    if (!library_.Open(file)) {
        error_ = library_.Error();
        return;
    }
    // Loaded() looks only at create_, so a failed Open and a missing symbol both end with Loaded()
    // false, Create() returning nullptr and the reason in Error().
    create_ = reinterpret_cast<CreateTransportFn>(library_.Symbol("CreateTransport"));
    if (!create_) error_ = "CreateTransport not found in " + file;
}

int32_t RecordingEvents::OnActivity2(int32_t, int32_t) {
    ++received_;
    return 0;
}

int32_t RecordingEvents::OnActivity1(int32_t, int32_t) {
    ++sent_;
    return 0;
}

int32_t RecordingEvents::OnMessage(const char* text, uint32_t kind, int32_t value) {
    std::lock_guard lock(mutex_);
    messages_.push_back({text ? text : "", kind, value});
    return 0;
}

std::vector<TransportMessage> RecordingEvents::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

bool RecordingEvents::HasKind(uint32_t kind) const {
    std::lock_guard lock(mutex_);
    for (const TransportMessage& m : messages_)
        if (m.kind == kind) return true;
    return false;
}

int32_t RecordingEvents::LastLinkState() const {
    std::lock_guard lock(mutex_);
    return messages_.empty() ? 0 : messages_.back().value;
}

ConnectBlock::ConnectBlock(int32_t type, int32_t port, int32_t speed, const std::string& t1,
                           const std::string& t2, ITransportEvents* events) {
    // At most 259 bytes are copied into each zero-filled 260-byte buffer, so the last byte stays 0
    // and a longer text is cut but still terminated.
    std::strncpy(text1, t1.c_str(), sizeof text1 - 1);
    std::strncpy(text2, t2.c_str(), sizeof text2 - 1);
    params.type = type;
    params.port = port;
    params.speed = speed;
    params.dialMode = 1;
    params.readTimeoutMs = 0;
    params.connectTimeoutS = 25;
    params.mode = 2;
    params.events = events;
}

ConnectParams ConnectBlock::Params() {
    // The returned copy points into this block, which must therefore stay alive while the
    // transport uses the texts. Setting the pointers here keeps them right for a block that was
    // itself copied.
    params.text1 = text1;
    params.text2 = text2;
    return params;
}

std::vector<uint8_t> ExchangeCall::Read(uint16_t number, uint8_t length) {
    return {kCommandRead, static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number & 0xFF), 0,
            length};
}

std::vector<uint8_t> ExchangeCall::Write(uint16_t number, const std::vector<uint8_t>& value) {
    // The vector starts zeroed, which leaves body[3] at 0. Writing four bytes to parameter 4 gives
    // 0x65, 0, 4, 0, 4, 4 and then the value, ten bytes in all.
    std::vector<uint8_t> body(6 + value.size());
    body[0] = kCommandWrite;
    body[1] = static_cast<uint8_t>(number >> 8);
    body[2] = static_cast<uint8_t>(number & 0xFF);
    body[4] = body[5] = static_cast<uint8_t>(value.size());
    std::copy(value.begin(), value.end(), body.begin() + 6);
    return body;
}

int32_t ExchangeCall::Run(ITransport& transport) {
    ExchangeParams p{};
    p.request = request.data();
    p.requestLength = static_cast<int32_t>(request.size());
    p.answer = answer;
    p.answerCapacity = capacity;
    // The length starts at -1 and Run does not reset it, so a test can tell that a failed exchange
    // left it alone.
    p.answerLength = &length;
    p.attempts = attempts;
    p.pauseMs = pauseMs;
    p.address = address;
    return transport.Exchange(p);
}

std::vector<uint8_t> ExchangeCall::Answer() const {
    return length > 0 ? std::vector<uint8_t>(answer, answer + length) : std::vector<uint8_t>();
}

}  // namespace testsupport

namespace testsupport {

TransportFolder::TransportFolder(const std::vector<std::pair<int, std::string>>& ports) {
    // In C++20 u8string() holds char8_t, which does not convert to std::string, so the UTF-8 bytes
    // are copied one by one.
    const std::u8string folder = temp_.Path().u8string();
    folder_.assign(folder.begin(), folder.end());
    library_ = folder_ + "/" + EmulatorProcess::TransportFile();
    std::error_code ec;
    std::filesystem::copy_file(
        std::filesystem::path(EmulatorProcess::BinaryFolder()) / EmulatorProcess::TransportFile(),
        temp_.Path() / EmulatorProcess::TransportFile(), ec);
    std::ofstream ini(temp_.Path() / "Transport.ini", std::ios::binary);
    ini << "[Ports]\r\n";
    for (const auto& [number, path] : ports) ini << "COM" << number << "=" << path << "\r\n";
}

}  // namespace testsupport
