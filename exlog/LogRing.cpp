#include "exlog/LogRing.h"

#include <algorithm>
#include <utility>

namespace exlog {
namespace {

// Each text is kept as a 16-bit length and its bytes; longer texts are cut.
void PutField(std::string& packed, const std::string& text) {
    const std::size_t size = std::min<std::size_t>(text.size(), 0xFFFF);
    packed += static_cast<char>(size & 0xFF);
    packed += static_cast<char>(size >> 8);
    packed.append(text, 0, size);
}

std::string TakeField(const std::string& packed, std::size_t& at) {
    if (at + 2 > packed.size()) return {};
    const std::size_t size = static_cast<unsigned char>(packed[at]) |
                             static_cast<std::size_t>(static_cast<unsigned char>(packed[at + 1]))
                                 << 8;
    std::string text = packed.substr(at + 2, size);
    at += 2 + size;
    return text;
}

}  // namespace

double LogStats::RequestsPerSecond() const {
    const double spanS = static_cast<double>(lastUs - firstUs) / 1e6;
    return requests > 1 && spanS > 0 ? static_cast<double>(requests - 1) / spanS : 0;
}

LogRing::LogRing(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

LogRing::Slot LogRing::Pack(const LogRow& row) {
    Slot slot;
    slot.timeUs = row.timeUs;
    slot.rttMs = static_cast<float>(row.rttMs);
    slot.parameter = static_cast<int16_t>(row.parameter);
    slot.address = static_cast<int16_t>(row.address);
    slot.kind = static_cast<uint8_t>(row.kind);
    slot.operation = static_cast<uint8_t>(row.operation);
    slot.failed = row.failed ? 1 : 0;
    slot.tries = static_cast<uint8_t>(std::clamp(row.tries, 0, 255));
    slot.packed.reserve(10 + row.line.size() + row.request.size() + row.answer.size() +
                        row.value.size() + row.result.size());
    for (const std::string* text : {&row.line, &row.request, &row.answer, &row.value, &row.result})
        PutField(slot.packed, *text);
    return slot;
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
    for (std::string* text : {&row.line, &row.request, &row.answer, &row.value, &row.result})
        *text = TakeField(slot.packed, at);
    return row;
}

uint64_t LogRing::Append(const LogRow& row) {
    Slot slot = Pack(row);
    uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        number = end_++;
        const std::size_t index = static_cast<std::size_t>((number - base_) % capacity_);
        if (index < slots_.size()) {
            // The slot it replaces is freed after the lock, in `slot`'s destructor.
            std::swap(slots_[index], slot);
        } else {
            if (slots_.size() == slots_.capacity())
                slots_.reserve(std::min(capacity_, std::max<std::size_t>(64, 2 * slots_.size())));
            slots_.push_back(std::move(slot));
        }
        if (end_ - first_ > capacity_) first_ = end_ - capacity_;
        if (row.kind == RowKind::Exchange) {
            if (stats_.requests++ == 0) stats_.firstUs = row.timeUs;
            stats_.lastUs = row.timeUs;
            if (row.failed) ++stats_.failures;
            stats_.rttSumMs += row.rttMs;
            stats_.rttMaxMs = std::max(stats_.rttMaxMs, row.rttMs);
        }
    }
    return number;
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
        if (number < first_ || number >= end_) return std::nullopt;
        copy = SlotOf(number);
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
            at = std::max(at, first_);
            const uint64_t stop = std::min({to, end_, at + kChunk});
            for (; at < stop; ++at) copies.push_back(SlotOf(at));
            if (at >= end_) to = at;
        }
        for (const Slot& slot : copies) rows.push_back(Unpack(slot));
    }
    return rows;
}

std::vector<uint64_t> LogRing::FailedNumbers(uint64_t from, uint64_t to) const {
    std::lock_guard lock(mutex_);
    std::vector<uint64_t> numbers;
    for (uint64_t at = std::max(from, first_); at < std::min(to, end_); ++at)
        if (SlotOf(at).failed) numbers.push_back(at);
    return numbers;
}

LogStats LogRing::Stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void LogRing::Clear() {
    std::vector<Slot> emptied;
    std::lock_guard lock(mutex_);
    first_ = base_ = end_;
    stats_ = {};
    std::swap(slots_, emptied);  // the old rows are freed after the lock
}

}  // namespace exlog
