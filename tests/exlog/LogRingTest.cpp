// The ring: order and numbering, its bound, the figures, and its memory after
// a million appends.
#include "exlog/LogRing.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <thread>

using namespace exlog;

namespace {

LogRow Request(int parameter, bool failed = false, double rttMs = 10, int64_t timeUs = 0) {
    LogRow row;
    row.timeUs = timeUs;
    row.line = "TCP 127.0.0.1:50501";
    row.address = 1;
    row.operation = Operation::Read;
    row.parameter = parameter;
    row.request = std::string("f\0\x05\0\x04", 5);
    row.answer = std::string("\x01\x66\x04\x00\x00\x20\x40", 7);
    row.value = "2.5000";
    row.result = failed ? "Нет ответа" : kResultOk;
    row.failed = failed;
    row.rttMs = rttMs;
    row.tries = 1;
    return row;
}

// Resident memory of this process, in bytes.
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(LogRing, KeepsRowsInOrderWithTheirFields) {
    LogRing ring(4);
    const LogRow first = Request(8);
    EXPECT_EQ(ring.Append(first), 0u);
    EXPECT_EQ(ring.Append(Request(7)), 1u);
    EXPECT_EQ(ring.First(), 0u);
    EXPECT_EQ(ring.End(), 2u);
    EXPECT_EQ(ring.Row(0), first);  // every field, bytes with zeros included
    EXPECT_EQ(ring.Row(1)->parameter, 7);
    EXPECT_FALSE(ring.Row(2).has_value());
}

TEST(LogRing, DropsTheOldestRowsBeyondItsCapacity) {
    LogRing ring(3);
    for (int p = 1; p <= 5; ++p) ring.Append(Request(p));
    EXPECT_EQ(ring.First(), 2u);
    EXPECT_EQ(ring.End(), 5u);
    EXPECT_FALSE(ring.Row(1).has_value());
    std::vector<int> held;
    for (const LogRow& row : ring.Rows(0, 10)) held.push_back(row.parameter);
    EXPECT_EQ(held, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(ring.Rows(3, 4).size(), 1u);
}

// Slots are reused once the ring is full: each row read back is the one
// appended, whether it is longer or shorter than the row it replaced.
TEST(LogRing, RowsOfAWrappedRingKeepTheirOwnTexts) {
    LogRing ring(2);
    std::vector<LogRow> appended;
    for (const std::string& value : {std::string(300, 'x'), std::string("1"), std::string(""),
                                     std::string(40, 'y'), std::string("2.5000")}) {
        LogRow row = Request(static_cast<int>(appended.size()));
        row.value = value;
        row.result = value.empty() ? "Нет ответа" : kResultOk;
        row.failed = value.empty();
        ring.Append(row);
        appended.push_back(row);
        ASSERT_EQ(ring.Row(appended.size() - 1), row) << value;
    }
    EXPECT_EQ(ring.Rows(0, 10), (std::vector<LogRow>{appended[3], appended[4]}));
    EXPECT_EQ(ring.Row(2), appended[2]);  // a failure, still kept apart
}

// The worker's requests and a line event from another thread at once.
TEST(LogRing, RowsAppendedFromTwoThreadsAtOnceKeepTheirFields) {
    constexpr int kEach = 20000;
    LogRing ring(2 * kEach);
    const auto append = [&ring](int parameter, const std::string& value) {
        for (int i = 0; i < kEach; ++i) {
            LogRow row = Request(parameter);
            row.value = value;
            ring.Append(row);
        }
    };
    std::thread other(append, 2, std::string(50, 'b'));
    append(1, "a");
    other.join();
    int ones = 0, twos = 0;
    for (const LogRow& row : ring.Rows(0, 2 * kEach)) {
        if (row.parameter == 1 && row.value == "a") ++ones;
        if (row.parameter == 2 && row.value == std::string(50, 'b')) ++twos;
    }
    EXPECT_EQ(ones, kEach);
    EXPECT_EQ(twos, kEach);
}

// The ring grows with its rows: cleared while it is still growing or after
// it has wrapped, it holds the newest rows under their numbers either way.
TEST(LogRing, ClearedWhileGrowingOrFullKeepsNumbersAndBound) {
    for (const int before : {2, 7}) {
        SCOPED_TRACE(before);
        LogRing ring(5);
        for (int p = 1; p <= before; ++p) ring.Append(Request(p));
        ring.Clear();
        EXPECT_EQ(ring.First(), uint64_t(before));
        for (int p = 1; p <= 8; ++p) ring.Append(Request(100 + p));
        EXPECT_EQ(ring.End() - ring.First(), 5u);
        std::vector<int> held;
        for (const LogRow& row : ring.Rows(0, 100)) held.push_back(row.parameter);
        EXPECT_EQ(held, (std::vector<int>{104, 105, 106, 107, 108}));
        EXPECT_EQ(ring.Row(ring.End() - 1)->parameter, 108);
        EXPECT_EQ(ring.Capacity(), 5u);
    }
}

// An engine whose log is never filled pays for the rows it holds only.
TEST(LogRing, AnEmptyRingTakesNoRoomForItsCapacity) {
    const long before = ResidentBytes();
    LogRing ring;
    EXPECT_EQ(ring.Capacity(), LogRing::kDefaultCapacity);
    ring.Append(Request(5));
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(ResidentBytes() - before, 1L << 20);
#endif
}

TEST(LogRing, FindsTheFailedRowsStillHeld) {
    LogRing ring(4);
    for (const bool failed : {true, false, true, false, false, true})
        ring.Append(Request(5, failed));
    // 0 left the main ring but is kept with the failures.
    EXPECT_EQ(ring.FailedNumbers(0, 10), (std::vector<uint64_t>{0, 2, 5}));
    EXPECT_EQ(ring.FailedNumbers(3, 5), (std::vector<uint64_t>{}));
}

TEST(LogRing, StatisticsCountRequestsNotEventsAndClearResetsThem) {
    LogRing ring;
    ring.Append(Request(5, false, 10, 1'000'000));
    ring.Append(Request(3, true, 30, 1'500'000));
    LogRow event;
    event.kind = RowKind::Event;
    event.failed = true;
    event.result = "Линия закрыта";
    ring.Append(event);
    ring.Append(Request(5, false, 20, 2'000'000));
    const LogStats stats = ring.Stats();
    EXPECT_EQ(stats.requests, 3u);
    EXPECT_EQ(stats.failures, 1u);
    EXPECT_DOUBLE_EQ(stats.MeanRttMs(), 20);
    EXPECT_DOUBLE_EQ(stats.rttMaxMs, 30);
    // Three requests from the first's tenth of a second to the last's.
    EXPECT_NEAR(stats.RequestsPerSecond(2'000'000), 3 / 1.1, 1e-9);

    ring.Clear();
    EXPECT_EQ(ring.First(), ring.End());
    EXPECT_EQ(ring.End(), 4u);  // numbering goes on
    EXPECT_EQ(ring.Stats().requests, 0u);
    EXPECT_TRUE(ring.Rows(0, 10).empty());
}

TEST(LogRing, RequestsPerSecondCountTheLastSecondsAndFallToZeroWhenNothingIsAsked) {
    LogRing ring;
    const int64_t start = 1'766'000'000'000'000;  // a wall-clock time
    for (int i = 0; i < 500; ++i) ring.Append(Request(5, false, 1, start + i * 10'000));  // 100/s
    const LogStats stats = ring.Stats();
    const int64_t last = start + 499 * 10'000;
    EXPECT_NEAR(stats.RequestsPerSecond(last), 100, 1);
    EXPECT_NEAR(stats.RequestsPerSecond(last + 1'500'000), 50, 1);  // half the span is quiet
    EXPECT_EQ(stats.RequestsPerSecond(last + 3'100'000), 0);        // polling has stopped
    EXPECT_EQ(stats.RequestsPerSecond(last + 3'600'000'000), 0);
    EXPECT_EQ(LogStats{}.RequestsPerSecond(last), 0);
}

TEST(LogRing, KeepsFailuresAndEventsAfterTheMainRingDroppedThemUntilCleared) {
    LogRing ring(3);
    LogRow connected;
    connected.kind = RowKind::Event;
    connected.result = "Соединение установлено";
    ring.Append(connected);                                // 0
    ring.Append(Request(5, true));                         // 1
    for (int i = 0; i < 10; ++i) ring.Append(Request(3));  // 2 .. 11
    EXPECT_EQ(ring.First(), 9u);
    EXPECT_EQ(ring.Row(0)->result, "Соединение установлено");
    EXPECT_EQ(ring.Row(1)->result, "Нет ответа");
    EXPECT_FALSE(ring.Row(2).has_value());  // a plain request goes with the main ring
    EXPECT_EQ(ring.KeptNumbers(0, 100), (std::vector<uint64_t>{0, 1}));
    EXPECT_EQ(ring.FailedNumbers(0, 100), (std::vector<uint64_t>{1}));
    EXPECT_EQ(ring.OldestKept(), 0u);

    ring.Clear();
    EXPECT_FALSE(ring.Row(0).has_value());
    EXPECT_TRUE(ring.KeptNumbers(0, 100).empty());
    EXPECT_EQ(ring.OldestKept(), ring.End());
}

TEST(LogRing, TheKeptRingHasABoundOfItsOwn) {
    LogRing ring(2, 3);
    for (int i = 0; i < 5; ++i) ring.Append(Request(i, true));
    EXPECT_EQ(ring.FailedNumbers(0, 10), (std::vector<uint64_t>{2, 3, 4}));
    EXPECT_EQ(ring.OldestKept(), 2u);
}

TEST(LogRing, KeepsItsBoundAfterAMillionAppends) {
    const long before = ResidentBytes();
    LogRing ring;  // the default 100 000 rows
    const LogRow row = Request(5);
    for (int i = 0; i < 100000; ++i) ring.Append(row);
    const long filled = ResidentBytes();
    for (int i = 0; i < 900000; ++i) ring.Append(row);
    const long after = ResidentBytes();
    EXPECT_EQ(ring.End() - ring.First(), LogRing::kDefaultCapacity);
    EXPECT_EQ(ring.End(), 1000000u);
    std::printf("the ring of 100 000 rows: %.1f MB; 900 000 rows more: %+.1f MB\n",
                (filled - before) / 1e6, (after - filled) / 1e6);
    // The sanitizers' shadow memory and the address sanitizer's quarantine of
    // freed blocks count as resident too: the figures mean something only
    // without them.
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(after - filled, 2L << 20);    // nine hundred thousand more rows add nothing
    EXPECT_LT(filled - before, 32L << 20);  // a full ring of typical rows
#endif
}

}  // namespace
