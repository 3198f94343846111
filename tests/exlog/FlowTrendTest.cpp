// The trend's ring, its span figures, its pixel columns and its CSV.
#include "exlog/FlowTrend.h"
#include "exlog/LogTime.h"

#include <gtest/gtest.h>

using namespace exlog;

namespace {

// Fills the trend with points at known times, in microseconds, and checks what its queries give
// back. Add overwrites the oldest point once the ring is full, while Points, Stats and Columns
// each work on a span of time given by its start and end. The CSV text is made from a plain list
// of points, without a ring.
constexpr int64_t kSecond = 1'000'000;

TEST(FlowTrend, HoldsPointsInOrderUpToItsCapacity) {
    FlowTrend trend(3);
    for (int i = 1; i <= 5; ++i) trend.Add({i * kSecond, static_cast<float>(i), 100.0f * i});
    EXPECT_EQ(trend.Size(), 3u);
    EXPECT_EQ(trend.LastTimeUs(), 5 * kSecond);
    // Of the five points the ring of three keeps those at 3, 4 and 5 seconds.
    const std::vector<TrendPoint> points = trend.Points(0, 10 * kSecond);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points.front().timeUs, 3 * kSecond);
    EXPECT_EQ(trend.Points(4 * kSecond, 5 * kSecond).size(), 1u);  // the end is not in the span
    trend.Clear();
    EXPECT_EQ(trend.Size(), 0u);
    EXPECT_EQ(trend.LastTimeUs(), 0);
}

// Cleared while still growing, then filled past its capacity: the newest
// points, oldest first.
TEST(FlowTrend, ClearedWhileGrowingThenWrapsInOrder) {
    FlowTrend trend(4);
    for (int i = 1; i <= 2; ++i) trend.Add({i * kSecond, 0, 0});
    trend.Clear();
    // Six points go into four places, so 10 and 11 are overwritten.
    for (int i = 10; i <= 15; ++i) trend.Add({i * kSecond, static_cast<float>(i), 0});
    const std::vector<TrendPoint> points = trend.Points(0, 100 * kSecond);
    std::vector<float> flows;
    for (const TrendPoint& p : points) flows.push_back(p.flowLs);
    EXPECT_EQ(flows, (std::vector<float>{12, 13, 14, 15}));
    EXPECT_EQ(trend.Capacity(), 4u);
}

TEST(FlowTrend, FiguresOfTheSpanOnly) {
    FlowTrend trend;
    for (const float flow : {9.0f, 1.0f, 2.0f, 3.0f})
        trend.Add({trend.LastTimeUs() + kSecond, flow, 0});
    // An empty trend gives 0 as its last time, so the points lie at 1 to 4 seconds. The span
    // starts at 2 and leaves out the 9.0; the mean is (1 + 2 + 3) / 3 = 2.
    const TrendStats stats = trend.Stats(2 * kSecond, 10 * kSecond);
    EXPECT_EQ(stats.count, 3u);
    EXPECT_DOUBLE_EQ(stats.minLs, 1);
    EXPECT_DOUBLE_EQ(stats.meanLs, 2);
    EXPECT_DOUBLE_EQ(stats.maxLs, 3);
    EXPECT_EQ(trend.Stats(20 * kSecond, 30 * kSecond).count, 0u);
}

TEST(FlowTrend, ColumnsKeepTheExtremesOfTheirPoints) {
    FlowTrend trend;
    // Ten thousand points over ten seconds into ten columns: a spike survives.
    for (int i = 0; i < 10000; ++i)
        trend.Add({i * 1000, i == 4321 ? 50.0f : 1.0f, static_cast<float>(i)});
    // Each column covers one second, so point 4321, at 4.321 s, belongs to column 4, and its
    // neighbour 3 must not show the spike.
    const std::vector<TrendColumn> columns = trend.Columns(0, 10 * kSecond, 10);
    ASSERT_EQ(columns.size(), 10u);
    EXPECT_FLOAT_EQ(columns[4].maxLs, 50);
    EXPECT_FLOAT_EQ(columns[3].maxLs, 1);
    EXPECT_FLOAT_EQ(columns[0].minCode, 0);
    EXPECT_FLOAT_EQ(columns[9].maxCode, 9999);
    EXPECT_TRUE(trend.Columns(20 * kSecond, 30 * kSecond, 4)[2].empty);
}

TEST(FlowTrend, CsvHasTheHeaderAndALinePerPoint) {
    const int64_t t = 1'700'000'000'000'000;
    // The code loses its fraction without rounding, 1234.7 to 1234, and the flow is multiplied by
    // 3.6, so -0.25 gives -0.9000.
    EXPECT_EQ(TrendCsv({{t, 2.5f, 1234.7f}, {t + kSecond, -0.25f, 0}}),
              "time,flow_l_s,flow_m3_h,adc_code\r\n" + DateTimeText(t) + ",2.5000,9.0000,1234\r\n" +
                  DateTimeText(t + kSecond) + ",-0.2500,-0.9000,0\r\n");
}

}  // namespace
