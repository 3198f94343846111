// The bounded ring of log rows. Append is constant time: the row is packed
// into one compact slot outside the lock, and the lock is held only to swap
// that slot into place, so the worker never waits on a reader for longer
// than a reader's copy of one slot. Rows are numbered from 0 for the life of
// the ring; [First(), End()) are the numbers held.
//
// Failures and the line's events are rare among thousands of requests a
// second, and they are what a reader looks for: a second, smaller ring
// keeps a copy of each (under its own number) after the main ring has
// dropped it, until Clear, or until that ring too is full.
#pragma once

#include "exlog/LogRow.h"

#include <cstdint>
#include <deque>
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
    // Requests counted in tenths of a second, the last kRateBuckets of them.
    static constexpr int kRateBuckets = 30;
    struct RateBucket {
        int64_t tenth = -1;  // the tenth of a second (time / 100 ms) counted here
        uint32_t requests = 0;
    };
    RateBucket rate[kRateBuckets];
    void CountRequest(int64_t timeUs);
    // Requests per second over the last three seconds before nowUs (or since
    // the first request, when that is later): 0 once nothing is asked.
    double RequestsPerSecond(int64_t nowUs) const;
};

class LogRing {
public:
    static constexpr std::size_t kDefaultCapacity = 100000;
    static constexpr std::size_t kDefaultKeptCapacity = 100000;

    explicit LogRing(std::size_t capacity = kDefaultCapacity,
                     std::size_t keptCapacity = kDefaultKeptCapacity);

    // A failure or an event of the line: kept apart as well.
    static bool IsKept(const LogRow& row) { return row.failed || row.kind == RowKind::Event; }

    std::size_t Capacity() const { return capacity_; }
    // Appends the row (the oldest goes when the ring is full); returns its number.
    uint64_t Append(const LogRow& row);
    uint64_t First() const;
    uint64_t End() const;
    // The row of that number, if still held in either ring.
    std::optional<LogRow> Row(uint64_t number) const;
    // The rows [from, to) still held in the main ring, oldest first.
    std::vector<LogRow> Rows(uint64_t from, uint64_t to) const;
    // The numbers of the failed rows among [from, to) still held in either
    // ring, without unpacking a row.
    std::vector<uint64_t> FailedNumbers(uint64_t from, uint64_t to) const;
    // The numbers of the kept rows (failures and events) among [from, to).
    std::vector<uint64_t> KeptNumbers(uint64_t from, uint64_t to) const;
    // The oldest number the kept ring holds; End() when it holds none.
    uint64_t OldestKept() const;
    // First(), End() and OldestKept() taken together.
    struct Bounds {
        uint64_t first = 0, end = 0, oldestKept = 0;
    };
    Bounds HeldBounds() const;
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
    struct KeptSlot {
        uint64_t number = 0;
        Slot slot;
    };
    // Packs the row into `slot`, reusing its room.
    static void Pack(const LogRow& row, Slot& slot);
    static LogRow Unpack(const Slot& slot);
    // The slot of a row number held; lock held.
    const Slot& SlotOf(uint64_t number) const { return slots_[(number - base_) % capacity_]; }

    // The slots grow with the rows up to the capacity: an engine whose log
    // is never filled (a batch reader, a short session) does not pay for a
    // full ring up front.
    std::size_t capacity_;

    // The kept slot of that number (under the lock), or null.
    const Slot* FindKept(uint64_t number) const;

    std::mutex spareMutex_;  // held while packing into the spare
    Slot spare_;

    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    uint64_t base_ = 0;          // the number of the row in slot 0
    std::deque<KeptSlot> kept_;  // numbers ascending
    std::size_t keptCapacity_;
    uint64_t first_ = 0;
    uint64_t end_ = 0;
    LogStats stats_;
};

}  // namespace exlog
