/*
 * Stores log rows in packed form in a ring addressed by ever-growing row numbers, with a second
 * ring, kept_, that holds copies of chosen rows after the main ring has dropped them. Append packs
 * a row outside mutex_, then numbers, stores and counts it under the lock in one step. Readers
 * copy slots under the lock and unpack them after it, so the lock is held briefly. Numbers run on
 * across Clear, so one number never names two rows.
 */
#include "exlog/LogRing.h"

#include <algorithm>
#include <utility>

namespace exlog {
namespace {

// Each text is kept as a 16-bit length and its bytes; longer texts are cut.
void PutField(std::string& packed, const std::string& text) {
    // The length is written low byte first: 300 bytes give 0x2C, 0x01. The cut at 65535 keeps the
    // length true to the bytes that follow.
    const std::size_t size = std::min<std::size_t>(text.size(), 0xFFFF);
    packed += static_cast<char>(size & 0xFF);
    packed += static_cast<char>(size >> 8);
    packed.append(text, 0, size);
}

// Reads the field at the offset and moves the offset past it, so the fields must be taken in the
// order they were put. When no length is left it returns an empty text and the offset stays.
std::string TakeField(const std::string& packed, std::size_t& at) {
    if (at + 2 > packed.size()) return {};
    // Through unsigned char, because a plain char may be signed and a byte from 0x80 up would then
    // spoil the length.
    const std::size_t size = static_cast<unsigned char>(packed[at]) |
                             static_cast<std::size_t>(static_cast<unsigned char>(packed[at + 1]))
                                 << 8;
    std::string text = packed.substr(at + 2, size);
    at += 2 + size;
    return text;
}

}  // namespace

constexpr int64_t kTenthUs = 100'000;

void LogStats::CountRequest(int64_t timeUs) {
    const int64_t tenth = timeUs / kTenthUs;
    // The buckets form a ring over tenths of a second. One still holding an older tenth is
    // restarted at zero before counting, so no timer has to clear it.
    RateBucket& bucket = rate[static_cast<std::size_t>(tenth % kRateBuckets)];
    if (bucket.tenth != tenth) bucket = {tenth, 0};
    ++bucket.requests;
}

// Averages over the time really covered, so the rate is not understated just after the start. With
// the first request in tenth 100, now in tenth 104 and a window at least that long, 30 requests
// over 0.5 s give 60 a second.
double LogStats::RequestsPerSecond(int64_t nowUs) const {
    if (!requests) return 0;
    const int64_t now = nowUs / kTenthUs;
    // The window: the last kRateBuckets tenths up to now, not before the first request.
    const int64_t from = std::max(now - kRateBuckets + 1, firstUs / kTenthUs);
    // Happens when the clock reads earlier than the first request; the divisor below would be zero
    // or negative.
    if (from > now) return 0;
    uint64_t counted = 0;
    // A bucket not used lately still holds an old tenth, so each is checked against the window.
    for (const RateBucket& bucket : rate)
        if (bucket.tenth >= from && bucket.tenth <= now) counted += bucket.requests;
    return static_cast<double>(counted) / (static_cast<double>(now - from + 1) * kTenthUs / 1e6);
}

LogRing::LogRing(std::size_t capacity, std::size_t keptCapacity)
    : capacity_(std::max<std::size_t>(capacity, 1)),
      keptCapacity_(std::max<std::size_t>(keptCapacity, 1)) {}

void LogRing::Pack(const LogRow& row, Slot& slot) {
    slot.timeUs = row.timeUs;
    slot.rttMs = static_cast<float>(row.rttMs);
    slot.parameter = static_cast<int16_t>(row.parameter);
    slot.address = static_cast<int16_t>(row.address);
    slot.kind = static_cast<uint8_t>(row.kind);
    slot.operation = static_cast<uint8_t>(row.operation);
    slot.failed = row.failed ? 1 : 0;
    // Clamped to fit the byte: 300 tries are stored as 255, where a bare cast would give 44.
    slot.tries = static_cast<uint8_t>(std::clamp(row.tries, 0, 255));
    slot.packed.clear();
    // The 10 is five two-byte lengths, one for each text below. Clearing first keeps the string's
    // room when the slot is reused.
    slot.packed.reserve(10 + row.line.size() + row.request.size() + row.answer.size() +
                        row.value.size() + row.result.size());
    for (const std::string* text : {&row.line, &row.request, &row.answer, &row.value, &row.result})
        PutField(slot.packed, *text);
}

LogRow LogRing::Unpack(const Slot& slot) {
    LogRow row;
    row.timeUs = slot.timeUs;
    row.rttMs = slot.rttMs;
    row.parameter = slot.parameter;
    row.address = slot.address;
    row.kind = static_cast<RowKind>(slot.kind);
    row.operation = static_cast<Operation>(slot.operation);
    row.failed = slot.failed != 0;
    row.tries = slot.tries;
    std::size_t at = 0;
    // The same order as in Pack; a text added to one list has to be added to the other at the same
    // place.
    for (std::string* text : {&row.line, &row.request, &row.answer, &row.value, &row.result})
        *text = TakeField(slot.packed, at);
    return row;
}

uint64_t LogRing::Append(const LogRow& row) {
    // The row is packed into the spare slot, whose room is that of the slot
    // it last replaced: a full ring appends without allocating. A second
    // thread appending at the same time (a line event) packs into a new one.
    std::unique_lock spareLock(spareMutex_, std::try_to_lock);
    // Declared before the lock on mutex_, as is keptSlot, so whatever the swaps leave in them is
    // freed after it is released.
    Slot fresh;
    Slot& slot = spareLock.owns_lock() ? spare_ : fresh;
    Pack(row, slot);
    const bool kept = IsKept(row);
    KeptSlot keptSlot;
    // Copied now, because the swap or move below takes the row out of slot.
    if (kept) keptSlot.slot = slot;
    uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        // The number is given under the same lock that stores the row, so kept_ stays sorted by
        // number, as the binary searches require.
        number = end_++;
        // base_ is the number that went into slot 0. With capacity 3 and base_ 0, row 3 replaces
        // row 0 in slot 0 and first_ becomes 1.
        const std::size_t index = static_cast<std::size_t>((number - base_) % capacity_);
        if (index < slots_.size()) {
            // The slot it replaces becomes the spare (or is freed after the
            // lock, in the destructor of `fresh`), as does a kept slot in
            // the destructor of `keptSlot`.
            std::swap(slots_[index], slot);
        } else {
            // Grows by doubling from 64, capped at the capacity: a ring of 100 slots reserves 64,
            // then 100.
            if (slots_.size() == slots_.capacity())
                slots_.reserve(std::min(capacity_, std::max<std::size_t>(64, 2 * slots_.size())));
            slots_.push_back(std::move(slot));
        }
        if (end_ - first_ > capacity_) first_ = end_ - capacity_;
        if (kept) {
            keptSlot.number = number;
            kept_.push_back(KeptSlot{});
            std::swap(kept_.back(), keptSlot);
            if (kept_.size() > keptCapacity_) {
                // The oldest kept row is swapped out into keptSlot, so pop_front destroys an empty
                // slot and the texts are freed later.
                std::swap(kept_.front(), keptSlot);
                kept_.pop_front();
            }
        }
        // Events take a number and a slot but do not count in the statistics, which also go on
        // covering rows the ring has dropped.
        if (row.kind == RowKind::Exchange) {
            if (stats_.requests++ == 0) stats_.firstUs = row.timeUs;
            stats_.lastUs = row.timeUs;
            stats_.CountRequest(row.timeUs);
            if (row.failed) ++stats_.failures;
            stats_.rttSumMs += row.rttMs;
            stats_.rttMaxMs = std::max(stats_.rttMaxMs, row.rttMs);
        }
    }
    return number;
}

const LogRing::Slot* LogRing::FindKept(uint64_t number) const {
    const auto found = std::lower_bound(
        kept_.begin(), kept_.end(), number,
        [](const KeptSlot& kept, uint64_t wanted) { return kept.number < wanted; });
    return found != kept_.end() && found->number == number ? &found->slot : nullptr;
}

uint64_t LogRing::First() const {
    std::lock_guard lock(mutex_);
    return first_;
}

uint64_t LogRing::End() const {
    std::lock_guard lock(mutex_);
    return end_;
}

std::optional<LogRow> LogRing::Row(uint64_t number) const {
    Slot copy;
    {
        std::lock_guard lock(mutex_);
        // The main ring is asked first; a number below first_ can still be found among the kept
        // rows.
        if (number >= first_ && number < end_) {
            copy = SlotOf(number);
        } else if (const Slot* kept = FindKept(number)) {
            copy = *kept;
        } else {
            return std::nullopt;
        }
    }
    return Unpack(copy);
}

std::vector<LogRow> LogRing::Rows(uint64_t from, uint64_t to) const {
    // A chunk at a time, so that a long export never holds the worker up.
    constexpr uint64_t kChunk = 512;
    std::vector<LogRow> rows;
    std::vector<Slot> copies;
    for (uint64_t at = from; at < to;) {
        copies.clear();
        {
            std::lock_guard lock(mutex_);
            // Rows dropped while the lock was free between chunks are skipped, so the result can
            // have gaps.
            at = std::max(at, first_);
            const uint64_t stop = std::min({to, end_, at + kChunk});
            for (; at < stop; ++at) copies.push_back(SlotOf(at));
            // Ends the loop at the newest row, even when the caller asked for numbers beyond it.
            if (at >= end_) to = at;
        }
        for (const Slot& slot : copies) rows.push_back(Unpack(slot));
    }
    return rows;
}

std::vector<uint64_t> LogRing::FailedNumbers(uint64_t from, uint64_t to) const {
    std::lock_guard lock(mutex_);
    std::vector<uint64_t> numbers;
    // Every failure is kept, so the kept ring alone answers.
    auto at = std::lower_bound(kept_.begin(), kept_.end(), from,
                               [](const KeptSlot& kept, uint64_t n) { return kept.number < n; });
    for (; at != kept_.end() && at->number < to; ++at)
        if (at->slot.failed) numbers.push_back(at->number);
    return numbers;
}

std::vector<uint64_t> LogRing::KeptNumbers(uint64_t from, uint64_t to) const {
    std::lock_guard lock(mutex_);
    std::vector<uint64_t> numbers;
    auto at = std::lower_bound(kept_.begin(), kept_.end(), from,
                               [](const KeptSlot& kept, uint64_t n) { return kept.number < n; });
    for (; at != kept_.end() && at->number < to; ++at) numbers.push_back(at->number);
    return numbers;
}

uint64_t LogRing::OldestKept() const {
    std::lock_guard lock(mutex_);
    // With nothing kept the answer is end_, so a range from here to End is empty.
    return kept_.empty() ? end_ : kept_.front().number;
}

// Reads all three bounds under one lock, so they agree with each other, which separate calls to
// First, End and OldestKept could not promise.
LogRing::Bounds LogRing::HeldBounds() const {
    std::lock_guard lock(mutex_);
    return {first_, end_, kept_.empty() ? end_ : kept_.front().number};
}

LogStats LogRing::Stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void LogRing::Clear() {
    std::vector<Slot> emptied;
    std::deque<KeptSlot> emptiedKept;
    std::lock_guard lock(mutex_);
    // base_ moves to end_ so that the next row maps to index 0, the place where push_back will put
    // it in the emptied vector.
    first_ = base_ = end_;
    stats_ = {};
    std::swap(slots_, emptied);  // the old rows are freed after the lock
    std::swap(kept_, emptiedKept);
}

}  // namespace exlog
