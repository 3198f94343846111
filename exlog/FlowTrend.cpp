/*
 * Keeps time-ordered points in a ring and answers questions about a time span by walking it once.
 * Points, Stats and Columns all go through ForEachIn, which finds the start by binary search and
 * calls back with mutex_ held. The ring has two phases: while it fills, start_ stays 0 and size_
 * grows; once full, each new point overwrites the oldest and start_ moves on.
 */
#include "exlog/FlowTrend.h"

#include "exlog/LogCsv.h"
#include "exlog/LogTime.h"
#include "params/ValueConversions.h"
#include "params/ValueText.h"

#include <algorithm>
#include <limits>

namespace exlog {

// A capacity of at least 1 keeps the modulo in At and Add from dividing by zero.
FlowTrend::FlowTrend(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

const TrendPoint& FlowTrend::At(std::size_t index) const {
    // With capacity 5 and start_ 3, index 4 is slot 7 % 5 = 2.
    return points_[(start_ + index) % capacity_];
}

void FlowTrend::Add(const TrendPoint& point) {
    std::lock_guard lock(mutex_);
    if (size_ == capacity_) {
        points_[start_] = point;
        start_ = (start_ + 1) % capacity_;
        return;
    }
    // Not full: the oldest point is in slot 0.
    if (size_ < points_.size()) {
        points_[size_] = point;
    } else {
        // Growth doubles from 256 but stops at capacity_, which the vector's own growth could
        // overshoot.
        if (points_.size() == points_.capacity())
            points_.reserve(std::min(capacity_, std::max<std::size_t>(256, 2 * points_.size())));
        points_.push_back(point);
    }
    ++size_;
}

std::size_t FlowTrend::Size() const {
    std::lock_guard lock(mutex_);
    return size_;
}

int64_t FlowTrend::LastTimeUs() const {
    std::lock_guard lock(mutex_);
    return size_ ? At(size_ - 1).timeUs : 0;
}

template <class F>
void FlowTrend::ForEachIn(int64_t fromUs, int64_t toUs, F&& f) const {
    std::lock_guard lock(mutex_);
    // Binary search for the first point of the span: the times only grow.
    std::size_t low = 0, high = size_;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (At(mid).timeUs < fromUs)
            low = mid + 1;
        else
            high = mid;
    }
    for (std::size_t i = low; i < size_ && At(i).timeUs < toUs; ++i) f(At(i));
}

std::vector<TrendPoint> FlowTrend::Points(int64_t fromUs, int64_t toUs) const {
    std::vector<TrendPoint> points;
    ForEachIn(fromUs, toUs, [&](const TrendPoint& p) { points.push_back(p); });
    return points;
}

TrendStats FlowTrend::Stats(int64_t fromUs, int64_t toUs) const {
    TrendStats stats;
    double sum = 0;
    // Starting from the infinities lets the first point set both extremes; the early return for an
    // empty span keeps them from reaching the caller.
    stats.minLs = std::numeric_limits<double>::infinity();
    stats.maxLs = -stats.minLs;
    ForEachIn(fromUs, toUs, [&](const TrendPoint& p) {
        ++stats.count;
        sum += p.flowLs;
        stats.minLs = std::min<double>(stats.minLs, p.flowLs);
        stats.maxLs = std::max<double>(stats.maxLs, p.flowLs);
    });
    if (!stats.count) return {};
    stats.meanLs = sum / static_cast<double>(stats.count);
    return stats;
}

std::vector<TrendColumn> FlowTrend::Columns(int64_t fromUs, int64_t toUs, int columns) const {
    std::vector<TrendColumn> result(static_cast<std::size_t>(std::max(columns, 0)));
    // An empty or reversed span gives columns that are all marked empty, and perColumn below is
    // always above zero.
    if (result.empty() || toUs <= fromUs) return result;
    const double perColumn = static_cast<double>(toUs - fromUs) / static_cast<double>(columns);
    ForEachIn(fromUs, toUs, [&](const TrendPoint& p) {
        // Over a span of 1000 µs in 4 columns, perColumn is 250 and a point at 600 µs falls into
        // column 2. The min guards against rounding up to one past the last column.
        const auto index = std::min<std::size_t>(
            static_cast<std::size_t>(static_cast<double>(p.timeUs - fromUs) / perColumn),
            result.size() - 1);
        TrendColumn& c = result[index];
        if (c.empty) {
            c = {false, p.flowLs, p.flowLs, p.code, p.code};
            return;
        }
        c.minLs = std::min(c.minLs, p.flowLs);
        c.maxLs = std::max(c.maxLs, p.flowLs);
        c.minCode = std::min(c.minCode, p.code);
        c.maxCode = std::max(c.maxCode, p.code);
    });
    return result;
}

void FlowTrend::Clear() {
    std::lock_guard lock(mutex_);
    // Only the indices are reset, so the memory stays reserved for the next points.
    start_ = size_ = 0;
}

std::string TrendCsv(const std::vector<TrendPoint>& points) {
    std::string text = std::string(kTrendCsvHeader) + kCsvLineEnd;
    for (const TrendPoint& p : points)
        text += CsvLine({DateTimeText(p.timeUs), params::FormatFixed(p.flowLs, 4),
                         params::FormatFixed(params::FlowToDisplay(p.flowLs), 4),
                         params::FormatInt(params::TruncatedCode(p.code))});
    return text;
}

}  // namespace exlog
