#include "exchange/ChannelSettings.h"
#include "tests/support/MemorySettingsStore.h"

#include <gtest/gtest.h>

namespace {

using test_support::MemorySettingsStore;

TEST(ChannelSettings, EmptyStoreGivesTheDefaults) {
    MemorySettingsStore store;
    const ChannelSettings s = LoadChannelSettings(store);
    EXPECT_EQ(s.InitString, "AT&FL1E0V1&D2X4S7=120S10=90");
    EXPECT_EQ(s.CommNum, 1);
    EXPECT_EQ(s.BaudRate, 1200);
    EXPECT_EQ(s.DialMode, 0);
    EXPECT_EQ(s.ModemConnectTimeout, 120);
    EXPECT_EQ(s.UseCalcHwTout, 1);
    EXPECT_EQ(s.NumOfTry, 5);
    EXPECT_EQ(s.ErrTimeout, 3);
    EXPECT_EQ(s.HardwareTout, 250);
    // Ties the loader's defaults to the struct's own, so changing one without the other fails
    // here.
    EXPECT_EQ(s, ChannelSettings{});
}

// Odd values such as a timeout of -5 or zero tries come through unchanged, so code that uses them
// must cope with them.
TEST(ChannelSettings, StoredValuesAreTakenUnchecked) {
    MemorySettingsStore store;
    const std::string section = "Settings\\CommPort";
    store.Set(section, "CommNum", "40");
    store.Set(section, "BaudRate", "14400");
    store.Set(section, "InitString", "ATZ");
    store.Set(section, "DialMode", "1");
    store.Set(section, "ModemConnectTimeout", "-5");
    store.Set(section, "NumOfTry", "0");
    store.Set(section, "ErrTimeout", "7");
    store.Set(section, "UseCalcHwTout", "256");  // low byte 0
    store.Set(section, "HardwareTout", "900");
    const ChannelSettings s = LoadChannelSettings(store);
    EXPECT_EQ(s.CommNum, 40);
    EXPECT_EQ(s.BaudRate, 14400);
    EXPECT_EQ(s.InitString, "ATZ");
    EXPECT_EQ(s.DialMode, 1);
    EXPECT_EQ(s.ModemConnectTimeout, -5);
    EXPECT_EQ(s.NumOfTry, 0);
    EXPECT_EQ(s.ErrTimeout, 7);
    EXPECT_EQ(s.UseCalcHwTout, 0);
    EXPECT_EQ(s.HardwareTout, 900);

    // 257 is 0x101, whose low byte is 1, so the flag is on again.
    store.Set(section, "UseCalcHwTout", "257");
    EXPECT_EQ(LoadChannelSettings(store).UseCalcHwTout, 1);
}

TEST(ChannelSettings, SaveWritesTheTenKeysInOrder) {
    MemorySettingsStore store;
    ChannelSettings s;
    s.CommNum = 3;
    s.BaudRate = 9600;
    s.InitString = "ATE0";
    s.DialMode = 1;
    s.ModemConnectTimeout = 60;
    s.NumOfTry = 2;
    s.ErrTimeout = 1;
    s.UseCalcHwTout = 0;
    s.HardwareTout = 500;
    s.PollPeriodMs = 1000;
    SaveChannelSettings(store, s);
    const auto writes = store.Writes();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"CommNum", "3"},         {"BaudRate", "9600"},          {"InitString", "ATE0"},
        {"DialMode", "1"},        {"ModemConnectTimeout", "60"}, {"NumOfTry", "2"},
        {"ErrTimeout", "1"},      {"UseCalcHwTout", "0"},        {"HardwareTout", "500"},
        {"PollPeriodMs", "1000"},
    };
    // The loop below indexes expected by the position in writes, so the sizes must match first.
    ASSERT_EQ(writes.size(), expected.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].section, "Settings\\CommPort");
        EXPECT_EQ(writes[i].key, expected[i].first);
        EXPECT_EQ(writes[i].value, expected[i].second);
    }
    // Reading the same store back has to give an equal struct, which also covers the poll period.
    EXPECT_EQ(LoadChannelSettings(store), s);
}

TEST(ChannelSettings, InitLineAlwaysEndsInCrLfAndFitsTheBuffer) {
    EXPECT_EQ(ModemInitLine("ATZ"), "ATZ\r\n");
    EXPECT_EQ(ModemInitLine(""), "\r\n");
    const std::string fits(257, 'A');
    EXPECT_EQ(ModemInitLine(fits), fits + "\r\n");
    // The text is cut to 257 characters, not the line ending: 257 + 2 = 259.
    const std::string line = ModemInitLine(std::string(300, 'B'));
    EXPECT_EQ(line.size(), 259u);  // 260-byte buffer with its terminating zero
    EXPECT_EQ(line.substr(257), "\r\n");
}

TEST(ChannelSettings, ReadTimeoutIsZeroWhenComputedByTheTransport) {
    ChannelSettings s;
    s.HardwareTout = 400;
    // The flag is on by default, and the stored 400 is then ignored.
    EXPECT_EQ(ReadTimeoutMs(s), 0);
    s.UseCalcHwTout = 0;
    EXPECT_EQ(ReadTimeoutMs(s), 400);
}

}  // namespace

// The struct keeps the stored number, and PollPeriodMs limits it when it is used: -5 becomes 0,
// and anything above 3600000 ms, one hour, becomes one hour.
TEST(ChannelSettings, PollPeriodIsKeptInItsRange) {
    struct Case {
        int32_t stored;
        int32_t used;
    };
    for (const Case c : {Case{0, 0}, Case{1000, 1000}, Case{3600000, 3600000},
                         Case{3600001, 3600000}, Case{-5, 0}}) {
        ChannelSettings s;
        s.PollPeriodMs = c.stored;
        EXPECT_EQ(PollPeriodMs(s), c.used) << c.stored;
    }
    EXPECT_EQ(ChannelSettings{}.PollPeriodMs, 0);  // as fast as the meter answers
}

// Whatever the settings file holds, what the transport gets is in range and
// computed without overflow (a pause of 3 000 000 s once overflowed).
TEST(ChannelSettings, ValuesHandedToTheTransportAreRangeSafe) {
    struct Case {
        int32_t stored;
        int32_t attempts, pauseMs, readTimeoutMs, modemTimeoutS;
    };
    const Case cases[] = {
        {3000000, 99, 3600000, 60000, 3600},
        {INT32_MAX, 99, 3600000, 60000, 3600},
        {INT32_MIN, 1, 0, 0, 1},
        {-1, 1, 0, 0, 1},
        {3, 3, 3000, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ChannelSettings s;
        s.NumOfTry = s.ErrTimeout = s.HardwareTout = s.ModemConnectTimeout = c.stored;
        s.UseCalcHwTout = 0;
        EXPECT_EQ(AttemptsPerRequest(s), c.attempts);
        EXPECT_EQ(PauseBetweenTriesMs(s), c.pauseMs);
        EXPECT_EQ(ReadTimeoutMs(s), c.readTimeoutMs);
        EXPECT_EQ(ModemConnectTimeoutS(s), c.modemTimeoutS);
    }
}
