// The polled flow and converter code against time: a bounded ring of points
// for the trend window, its figures over a span, its points thinned to a
// plot's pixel columns, and its CSV. Thread-safe: the engine's worker adds,
// the window reads.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace exlog {

struct TrendPoint {
    int64_t timeUs = 0;  // wall clock, microseconds since 1970 UTC
    float flowLs = 0;    // l/s as the meter sends it
    float code = 0;      // converter code
};

// Flow figures over a span, in l/s.
struct TrendStats {
    std::size_t count = 0;
    double minLs = 0, meanLs = 0, maxLs = 0;
};

// One pixel column: the extremes of the points that fall into it.
struct TrendColumn {
    bool empty = true;
    float minLs = 0, maxLs = 0;
    float minCode = 0, maxCode = 0;
};

inline constexpr const char* kTrendCsvHeader = "time,flow_l_s,flow_m3_h,adc_code";

class FlowTrend {
public:
    // More than an hour of points at a hundred polls a second.
    static constexpr std::size_t kDefaultCapacity = 400000;

    explicit FlowTrend(std::size_t capacity = kDefaultCapacity);

    // Points arrive in time order; the oldest goes when the ring is full.
    void Add(const TrendPoint& point);
    std::size_t Size() const;
    std::size_t Capacity() const { return capacity_; }
    // Time of the newest point, 0 when there is none.
    int64_t LastTimeUs() const;
    // The points with fromUs <= time < toUs, oldest first.
    std::vector<TrendPoint> Points(int64_t fromUs, int64_t toUs) const;
    TrendStats Stats(int64_t fromUs, int64_t toUs) const;
    // The span cut into `columns` equal columns.
    std::vector<TrendColumn> Columns(int64_t fromUs, int64_t toUs, int columns) const;
    void Clear();

private:
    // Calls f(point) for each point of the span, under the lock.
    template <class F>
    void ForEachIn(int64_t fromUs, int64_t toUs, F&& f) const;
    const TrendPoint& At(std::size_t index) const;  // 0 = oldest; lock held

    // The points grow with the polls up to the capacity: an engine that
    // never polls long does not pay for an hour of points up front.
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::vector<TrendPoint> points_;
    std::size_t start_ = 0;  // slot of the oldest point
    std::size_t size_ = 0;
};

// The CSV of the points: the header, then one line each (l/s and m³/h with
// four decimals, the code as the integer the meter means).
std::string TrendCsv(const std::vector<TrendPoint>& points);

}  // namespace exlog
