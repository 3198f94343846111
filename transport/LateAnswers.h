// An answer frame does not name its parameter: after a try that timed out or
// was aborted, the meter's answer to it may still be on its way, and the line
// would hand it to the next request of the same size. The transport counts
// the tries of the last exchange whose answers are still out and, before the
// next exchange sends anything, reads and drops them: until each has arrived
// or the line has been quiet for one read time-out after the last try ended.
//
// Within one exchange every try carries the same request, so an earlier
// try's late answer is a true answer to a later try and is taken; what is
// still out when the exchange ends is dropped before the next one.
//
// On a line whose peer speaks only when asked (a TCP meter or converter),
// nothing but such answers can wait between exchanges: the look for stale
// input before a try is made only after a try that did not end with a whole
// good answer (or on a new line), not before every request.
//
// Cost: nothing (no system call) when no answer is out, which is every
// request on a healthy line; after a failed request at most one read
// time-out; after an aborted one, the rest of the meter's round trip.
#pragma once

#include "transport/Line.h"

#include <cstdint>
#include <vector>

namespace transport {

class LateAnswers {
public:
    // The exchange of `body` ended with `outstanding` answers still out; they
    // are awaited until `quietUntil`.
    void Expect(const uint8_t* body, size_t bodySize, int outstanding,
                Clock::time_point quietUntil);
    // A new line (or none): nothing of the old one can arrive, but what the
    // new one holds is not known yet.
    void Forget();
    bool Pending() const { return outstanding_ > 0; }

    // Whether input may be waiting on a line whose peer only answers:
    // answers still out, or a try since the last look that did not end with
    // a whole good answer and nothing after it.
    bool InputMayWait() const { return inputMayWait_ || outstanding_ > 0; }
    // The line's waiting input has just been taken.
    void InputTaken() { inputMayWait_ = false; }
    // A try timed out, was aborted, failed or got a frame it did not take.
    void TryLeftInput() { inputMayWait_ = true; }

    // Reads and drops the answers still out. `bytes` holds what already
    // arrived after the last answer; on return it holds what arrived after
    // the dropped answers (judged by the caller like any stale input).
    // Every byte read meanwhile is appended to `seen` (a modem's NO CARRIER
    // among them still ends the call). Returns Aborted when Abort ended the
    // wait (the answers stay expected).
    WaitResult Drain(Line& line, std::vector<uint8_t>& bytes, std::vector<uint8_t>& seen);

private:
    // No answer out.
    void Clear();
    // Drops the complete frames at the start of a byte stream; false when
    // more bytes are needed.
    bool DropStreamFrames(std::vector<uint8_t>& bytes);

    std::vector<uint8_t> body_;
    int outstanding_ = 0;
    Clock::time_point quietUntil_{};
    bool inputMayWait_ = true;  // a new line is looked at once
};

}  // namespace transport
