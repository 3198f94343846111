#include "transport/LateAnswers.h"

#include "transport/Frame.h"

namespace transport {

void LateAnswers::Expect(const uint8_t* body, size_t bodySize, int outstanding,
                         Clock::time_point quietUntil) {
    if (outstanding <= 0) return Clear();
    body_.assign(body, body + bodySize);
    outstanding_ = outstanding;
    quietUntil_ = quietUntil;
}

void LateAnswers::Clear() {
    outstanding_ = 0;
    body_.clear();
}

void LateAnswers::Forget() {
    Clear();
    inputMayWait_ = true;
}

bool LateAnswers::DropStreamFrames(std::vector<uint8_t>& bytes) {
    const uint8_t letter = wire::BodyLetter(body_.data(), body_.size());
    while (outstanding_ > 0) {
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(wire::LeadingNoise(
                                                       bytes.data(), bytes.size(), letter)));
        if (bytes.size() < 3) return false;
        const size_t need = wire::ExpectedAnswerLength(body_.data(), body_.size(), bytes.data());
        if (bytes.size() < need) return false;
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(need));
        --outstanding_;
    }
    return true;
}

WaitResult LateAnswers::Drain(Line& line, std::vector<uint8_t>& bytes, std::vector<uint8_t>& seen) {
    if (outstanding_ <= 0) return WaitResult::Done;
    std::vector<uint8_t> chunk;
    for (;;) {
        if (!line.IsDatagram() && DropStreamFrames(bytes)) break;
        if (outstanding_ <= 0) break;
        const IoOutcome got = line.Receive(chunk, quietUntil_);
        if (got.wait == WaitResult::Aborted) return WaitResult::Aborted;
        // Quiet long enough, or the line failed: the next try judges the line.
        if (!got.Ok()) break;
        seen.insert(seen.end(), chunk.begin(), chunk.end());
        if (line.IsDatagram()) {
            --outstanding_;  // one datagram of the peer is one frame
            continue;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
    // An answer that outlasted the quiet time may still come.
    Forget();
    return WaitResult::Done;
}

}  // namespace transport
