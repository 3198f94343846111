// The bounded ring of log rows. Append is constant time: the row is packed
// into one compact slot outside the lock, and the lock is held only to swap
// that slot into place, so the worker never waits on a reader for longer
// than a reader's copy of one slot. Rows are numbered from 0 for the life of
// the ring; [First(), End()) are the numbers held.
#pragma once

#include "exlog/LogRow.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace exlog {

// Figures of the exchange rows since the last Clear.
struct LogStats {
    uint64_t requests = 0;
    uint64_t failures = 0;
    double rttSumMs = 0;
    double rttMaxMs = 0;
    int64_t firstUs = 0;  // time of the first and last request
    int64_t lastUs = 0;

    double MeanRttMs() const { return requests ? rttSumMs / static_cast<double>(requests) : 0; }
    // Requests per second over the span from the first request to the last.
    double RequestsPerSecond() const;
};

class LogRing {
public:
    static constexpr std::size_t kDefaultCapacity = 100000;

    explicit LogRing(std::size_t capacity = kDefaultCapacity);

    std::size_t Capacity() const { return capacity_; }
    // Appends the row (the oldest goes when the ring is full); returns its number.
    uint64_t Append(const LogRow& row);
    uint64_t First() const;
    uint64_t End() const;
    // The row of that number, if still held.
    std::optional<LogRow> Row(uint64_t number) const;
    // The rows [from, to) still held, oldest first.
    std::vector<LogRow> Rows(uint64_t from, uint64_t to) const;
    // The numbers of the failed rows among [from, to) still held, without
    // unpacking a row.
    std::vector<uint64_t> FailedNumbers(uint64_t from, uint64_t to) const;
    LogStats Stats() const;
    // Forgets every row and the figures; numbering goes on.
    void Clear();

private:
    // A row in 24 bytes and one string holding its texts and bytes.
    struct Slot {
        int64_t timeUs = 0;
        float rttMs = 0;
        int16_t parameter = -1;
        int16_t address = -1;
        uint8_t kind = 0;
        uint8_t operation = 0;
        uint8_t failed = 0;
        uint8_t tries = 0;
        std::string packed;
    };
    static Slot Pack(const LogRow& row);
    static LogRow Unpack(const Slot& slot);
    // The slot of a row number held; lock held.
    const Slot& SlotOf(uint64_t number) const { return slots_[(number - base_) % capacity_]; }

    // The slots grow with the rows up to the capacity: an engine whose log
    // is never filled (a batch reader, a short session) does not pay for a
    // full ring up front.
    std::size_t capacity_;

    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    uint64_t base_ = 0;  // the number of the row in slot 0
    uint64_t first_ = 0;
    uint64_t end_ = 0;
    LogStats stats_;
};

}  // namespace exlog
