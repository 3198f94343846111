/*
 * Exercises a store of device values that has a saved copy and per-number flags beside the current
 * values. Changes go in through a function passed to Update, and Snapshot takes values and flags
 * out together. The last test runs both at once from two threads to show that each snapshot
 * belongs to one update.
 */
#include "params/ValueStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

params::DeviceValues Filled() {
    params::DeviceValues v;
    v.pulseWeight = 0.5f;
    v.netAddress = 9;
    v.firmware = 21;
    v.totalPlus = 2.5;
    v.buildDate = "01.02.2003";
    return v;
}

TEST(ValueStore, BackupAndRestore) {
    params::ValueStore store;
    store.Update([](params::DeviceValues& v) { v = Filled(); });
    store.Backup();
    // One field that Filled() leaves at its default and one that it sets, so Restore has to undo
    // both kinds of change.
    store.Update([](params::DeviceValues& v) {
        v.deadZone = 10.0f;
        v.netAddress = 3;
    });
    store.Restore();
    EXPECT_EQ(store.Values(), Filled());
    EXPECT_EQ(store.SavedValues(), Filled());
}

TEST(ValueStore, SearchStartKeepsOnlyTheAddress) {
    params::ValueStore store;
    store.Update([](params::DeviceValues& v) { v = Filled(); });
    store.SetKnown(8, true);
    store.SetRejected(4, true);
    store.ClearExceptAddress();
    params::DeviceValues expected;
    expected.netAddress = 9;
    EXPECT_EQ(store.Values(), expected);
    // Flags are cleared by the search start separately.
    EXPECT_TRUE(store.IsKnown(8));
    store.ClearFlags();
    EXPECT_FALSE(store.IsKnown(8));
    EXPECT_FALSE(store.IsRejected(4));
}

TEST(ValueStore, FlagsOutsideTheTableAreIgnored) {
    params::ValueStore store;
    store.SetKnown(300, true);
    EXPECT_FALSE(store.IsKnown(300));
    store.SetKnown(255, true);
    EXPECT_TRUE(store.Snapshot().known[255]);
}

// A reader never sees a record half written.
TEST(ValueStore, SnapshotsAreConsistentUnderConcurrentWrites) {
    params::ValueStore store;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // Staying below 100000 keeps i exact in a float, which holds whole numbers up to 2^24;
        // otherwise the text comparison could fail through rounding.
        for (int i = 0; !stop; i = (i + 1) % 100000) {
            store.Update([i](params::DeviceValues& v) {
                v.flow = static_cast<float>(i);
                v.adcCode = static_cast<float>(i);
                v.buildDate = std::to_string(i);
            });
        }
    });
    for (int k = 0; k < 2000; ++k) {
        const params::ValueSnapshot s = store.Snapshot();
        ASSERT_EQ(s.values.flow, s.values.adcCode);
        // The date is still empty if the reader gets in before the first update.
        if (!s.values.buildDate.empty()) {
            ASSERT_EQ(s.values.buildDate, std::to_string(static_cast<int>(s.values.flow)));
        }
    }
    // Must come before join, as the writer loops until it sees the flag.
    stop = true;
    writer.join();
}

}  // namespace
