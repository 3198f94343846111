// The main window with the real transport against an emulated meter that
// answers late, as over GPRS, radio or a modem: every value the window shows
// is the meter's own answer to its own request, also when commands and
// stops cut polling passes short, when answers come later than the read
// time-out and when the meter refuses a write.
#include "tests/support/window/MainWindowHarness.h"

#include "base/Profile.h"
#include "exchange/ChannelSettings.h"
#include "framework/testing/TestDriver.h"
#include "res/ResourceIds.h"
#include "tests/support/ChosenMeter.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace res::maindlg;
using testsupport::EmulatorLine;
using testsupport::EmulatorOptions;

namespace {

constexpr const char* kReadout = "Расход:  2.5000 л/с\r\n         9.0000 м^3/ч\r\nКод АЦП: 1234";

EmulatorOptions LateMeter(EmulatorLine line, int firmware, int delayMs) {
    return EmulatorOptions()
        .Line(line)
        .Firmware(firmware)
        .Frozen()
        .Set(5, "2.5")
        .Set(3, "1234.7")
        .Set(9, "101")
        .Set(10, "102")
        .Set(11, "103")
        .Set(12, "104")
        .Args({"--delay-ms", std::to_string(delayMs)});
}

void SetReadTimeout(int timeoutMs, int attempts) {
    fw::WriteProfileInt(kChannelSection, "UseCalcHwTout", 0);
    fw::WriteProfileInt(kChannelSection, "HardwareTout", timeoutMs);
    fw::WriteProfileInt(kChannelSection, "NumOfTry", attempts);
    fw::WriteProfileInt(kChannelSection, "ErrTimeout", 0);
}

std::size_t FlowRequests(const MainWindowHarness& h) {
    std::size_t count = 0;
    for (int param : h.Requests('f')) count += param == 5;
    return count;
}

// A search on a slow line takes longer than a job usually does.
void FindSlowMeter(MainWindowHarness& h, CMainDlg& dlg) {
    dlg.StartDeviceSearch();
    ASSERT_TRUE(h.WaitIdle(dlg, 30000)) << "the search did not end";
    ASSERT_EQ(dlg.DeviceFound, 1) << (h.Boxes().empty() ? "" : h.Boxes().front());
}

void ChooseMeter(CMainDlg& dlg, EmulatorLine line, uint16_t port) {
    if (line == EmulatorLine::Tcp)
        testsupport::ChooseEmulatedTcpMeter(dlg, port);
    else
        testsupport::ChooseEmulatedUdpMeter(dlg, port);
}

struct Latency {
    const char* name;
    EmulatorLine line;
    int delayMs;
};

class MainWindowLatency : public ::testing::TestWithParam<Latency> {};

// Commands and "Остановить процесс..." during polling, round after round:
// the calibration points are the meter's (not a late flow or code), and the
// readout never shows the flow and the code swapped.
TEST_P(MainWindowLatency, CommandsAndStopsDuringPollingShowOnlyTheMetersOwnValues) {
    const Latency c = GetParam();
    MainWindowHarness h;
    ASSERT_NO_FATAL_FAILURE(h.StartEmulator(LateMeter(c.line, 21, c.delayMs)));
    h.UseRealTransport();
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 1);
    h.Run([&](TestMainDlg& dlg) {
        ChooseMeter(dlg, c.line, h.emulator.Port());
        ASSERT_NO_FATAL_FAILURE(FindSlowMeter(h, dlg));
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(fw::test::WaitUntil([&] { return dlg.PollingPassRuns(); }));
            dlg.GetValueStore().Update([](params::DeviceValues& v) {
                v.calibAdc1 = v.calibFlow1 = v.calibAdc2 = v.calibFlow2 = 0;
            });
            dlg.ReadCalibCoeffs();
            h.WaitForJobEnd(dlg);
            const params::DeviceValues v = dlg.GetValueStore().Values();
            EXPECT_EQ(v.calibAdc1, 101.0f);
            EXPECT_EQ(v.calibFlow1, 102.0f);
            EXPECT_EQ(v.calibAdc2, 103.0f);
            EXPECT_EQ(v.calibFlow2, 104.0f);
            ASSERT_TRUE(fw::test::WaitUntil([&] { return dlg.PollingPassRuns(); }));
            fw::test::InvokeMenuCommand(dlg, res::ID_STOP_PROCESS);
            // Polling goes on after the stop; flow and code stay in their places.
            const std::size_t polled = FlowRequests(h);
            ASSERT_TRUE(fw::test::WaitUntil([&] { return FlowRequests(h) >= polled + 3; }));
            const params::DeviceValues now = dlg.GetValueStore().Values();
            EXPECT_EQ(now.flow, 2.5f);
            EXPECT_EQ(now.adcCode, 1234.7f);
            ASSERT_TRUE(fw::test::WaitUntil([&] { return Text(dlg, IDC_READOUT) == kReadout; }));
        }
        dlg.PollCurrent = 0;
        h.WaitForJobEnd(dlg);
        EXPECT_TRUE(h.Boxes().empty()) << h.Boxes().front();
        EXPECT_EQ(h.emulator.CountLog("IGNORED"), 0u);
    });
}

INSTANTIATE_TEST_SUITE_P(Lines, MainWindowLatency,
                         ::testing::Values(Latency{"Tcp2ms", EmulatorLine::Tcp, 2},
                                           Latency{"Tcp30ms", EmulatorLine::Tcp, 30},
                                           Latency{"Udp30ms", EmulatorLine::Udp, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// Answers 250 ms late with a 300 ms read time-out and two tries: a write the
// meter refuses (no password) is shown as refused and the field restored,
// never taken for written on a late acknowledgement of the time stamp.
TEST(MainWindowLateMeter, ARefusedWriteIsShownAsRefused) {
    MainWindowHarness h;
    ASSERT_NO_FATAL_FAILURE(h.StartEmulator(LateMeter(EmulatorLine::Tcp, 21, 250)));
    h.UseRealTransport();
    SetReadTimeout(300, 2);
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 1);
    h.Run([&](TestMainDlg& dlg) {
        testsupport::ChooseEmulatedTcpMeter(dlg, h.emulator.Port());
        ASSERT_NO_FATAL_FAILURE(FindSlowMeter(h, dlg));
        const std::string before = Text(dlg, IDC_DEAD_ZONE);
        ASSERT_TRUE(fw::test::WaitUntil([&] { return dlg.PollingPassRuns(); }));
        fw::test::PasteText(dlg, IDC_DEAD_ZONE, "5");
        ASSERT_TRUE(fw::test::Click(dlg, IDC_WRITE_DEAD_ZONE));
        ASSERT_TRUE(fw::test::WaitUntil(
            [&] {
                return h.CountBoxes("Ошибка: у Вас нет прав доступа.Необходимо ввести пароль!") ==
                       1;
            },
            10000));
        dlg.PollCurrent = 0;
        h.WaitForJobEnd(dlg);
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), before);
        EXPECT_EQ(h.emulator.CountLog("WRITE 4 "), 0u);
    });
}

// Answers later than the read time-out (300 ms against 200 ms): a later try
// takes the earlier try's answer to the same request, and what is still out
// is dropped before the next request, so the search never takes the version
// for the address and never talks to another address.
TEST(MainWindowLateMeter, ASearchWithAnswersLaterThanTheTimeOutTalksOnlyToTheMeter) {
    MainWindowHarness h;
    ASSERT_NO_FATAL_FAILURE(h.StartEmulator(LateMeter(EmulatorLine::Tcp, 15, 300)));
    h.UseRealTransport();
    SetReadTimeout(200, 2);
    h.Run([&](TestMainDlg& dlg) {
        testsupport::ChooseEmulatedTcpMeter(dlg, h.emulator.Port());
        ASSERT_NO_FATAL_FAILURE(FindSlowMeter(h, dlg));
        EXPECT_EQ(Text(dlg, IDC_VERSION_LABEL), "КРОНТ ПО 15");
        EXPECT_EQ(Text(dlg, IDC_NET_ADDRESS), "1");
        EXPECT_EQ(dlg.GetValueStore().Values().calibFlow2, 104.0f);
        EXPECT_EQ(h.emulator.CountLog("IGNORED"), 0u);
    });
}

// "Остановить процесс..." while the write is under way: the meter has the
// time stamp (and answers it 200 ms later); the write itself never goes out.
TEST(MainWindowLateMeter, AStopWhileTheWriteIsPreparedKeepsTheWriteFromTheMeter) {
    MainWindowHarness h;
    ASSERT_NO_FATAL_FAILURE(h.StartEmulator(LateMeter(EmulatorLine::Tcp, 21, 200)));
    h.UseRealTransport();
    h.Run([&](TestMainDlg& dlg) {
        testsupport::ChooseEmulatedTcpMeter(dlg, h.emulator.Port());
        ASSERT_NO_FATAL_FAILURE(FindSlowMeter(h, dlg));
        ASSERT_TRUE(h.EnterPassword(dlg, "12"));
        ASSERT_TRUE(h.emulator.WaitForLog("ACCESS granted", std::chrono::seconds(2)));
        const std::size_t stamps = h.emulator.CountLog("WRITE 179 ");  // the password's
        fw::test::PasteText(dlg, IDC_DEAD_ZONE, "10");
        ASSERT_TRUE(fw::test::Click(dlg, IDC_WRITE_DEAD_ZONE));
        ASSERT_TRUE(
            fw::test::WaitUntil([&] { return h.emulator.CountLog("WRITE 179 ") > stamps; }, 3000));
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_STOP_PROCESS));
        h.WaitForJobEnd(dlg);
        EXPECT_EQ(dlg.StatusPictureId, res::IDB_STATUS_ERROR);
        // Long enough for a write that went out after all to be logged.
        ASSERT_FALSE(h.emulator.WaitForLog("WRITE 4 ", std::chrono::milliseconds(700)));
        EXPECT_TRUE(h.Boxes().empty()) << h.Boxes().front();
    });
}

// The meter's converter closes the TCP connection during polling: the lost
// line is told once (the transport's report and the failed exchange say the
// same), and the last values go grey with their age.
TEST(MainWindowLateMeter, ALostTcpLineIsToldOnceAndTheValuesGoGrey) {
    MainWindowHarness h;
    ASSERT_NO_FATAL_FAILURE(
        h.StartEmulator(LateMeter(EmulatorLine::Tcp, 21, 2).Args({"--drop-after", "40"})));
    h.UseRealTransport();
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 1);
    h.Run([&](TestMainDlg& dlg) {
        testsupport::ChooseEmulatedTcpMeter(dlg, h.emulator.Port());
        ASSERT_NO_FATAL_FAILURE(FindSlowMeter(h, dlg));
        ASSERT_TRUE(fw::test::WaitUntil([&] { return dlg.LinkAlive == 0; }, 5000));
        ASSERT_TRUE(fw::test::WaitUntil([&] { return !h.Boxes().empty(); }));
        ASSERT_TRUE(fw::test::WaitUntil(
            [&] { return Text(dlg, IDC_READOUT).find("нет ответа") != std::string::npos; }, 3000));
        h.WaitForJobEnd(dlg);
        ASSERT_EQ(h.BoxTexts().size(), 1u) << h.BoxTexts().front();
        EXPECT_NE(h.BoxTexts().front().find("потеряна"), std::string::npos) << h.BoxTexts().front();
    });
}

}  // namespace
