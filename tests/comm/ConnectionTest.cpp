// From the node base to a filled window, polling and writes, through the
// real main window, the real Transport.so and the meter emulator.
#include "base/Profile.h"
#include "comm/DemoNodeBase.h"
#include "exchange/ChannelSettings.h"
#include "framework/ListControls.h"
#include "framework/testing/TestDriver.h"
#include "nodebase/NodeBaseFile.h"
#include "nodebase/NodeList.h"
#include "res/ResourceIds.h"
#include "tests/support/TempFolder.h"
#include "tests/support/window/MainWindowHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace res::maindlg;
using testsupport::EmulatorLine;
using testsupport::EmulatorOptions;

// The main window on the real Transport.so linked into its program folder;
// NodeBase.dat and Transport.ini are written there by the test.
class MainWindowTest : public ::testing::Test, protected MainWindowHarness {
protected:
    using MainWindowHarness::Run;

    // Runs before each test body, so these settings are in the profile before Run opens the
    // window. A test that needs other values writes its own afterwards, as the modem tests do with
    // their port and time-out.
    void SetUp() override {
        UseRealTransport();
        // One quick attempt per request, so that a meter that stays silent
        // ends the request at once.
        fw::WriteProfileInt(kChannelSection, "NumOfTry", 1);
        fw::WriteProfileInt(kChannelSection, "ErrTimeout", 0);
        fw::WriteProfileInt(kChannelSection, "UseCalcHwTout", 0);
        fw::WriteProfileInt(kChannelSection, "HardwareTout", 500);
    }
    // Checked after the body of each test on this fixture, so a stray window fails even a test
    // that never looks at BoxTexts.
    void TearDown() override {
        EXPECT_EQ(Unexpected(), 0) << "a window opened that the test did not expect";
    }

    // The emulator and a node base whose one device is it, over TCP or UDP.
    void StartIpMeter(const EmulatorOptions& options, const std::string& type = "IP network(TCP)") {
        // A fatal failure in StartEmulator returns from this helper before the base is written,
        // because the port below is known only once the emulator runs. The base therefore comes
        // second.
        ASSERT_NO_FATAL_FAILURE(StartEmulator(options));
        WriteIpBase(type, emulator.Port());
    }
};

// The tests compare the whole text of the readout with this, so the closing line break is part of
// the value.
constexpr const char* kNotFound = "ДАТЧИК НЕ НАЙДЕН\r\n";

// Settles the event loop for a while: used only to show that nothing more
// happens afterwards.
void Settle(int ms) {
    // The condition is never true, so the wait always lasts the full time while the loop keeps
    // handling events. The result carries no news and is dropped.
    fw::test::WaitUntil([] { return false; }, ms);
}

// The cast gives a signed count, so that it compares with plain int literals without a sign
// mismatch.
int Count(const std::vector<int>& numbers, int number) {
    return static_cast<int>(std::count(numbers.begin(), numbers.end(), number));
}

// A missing key gives -1.0, which none of the expected values come near, so the comparison fails
// instead of an exception ending the test. A value that is present but not numeric still throws
// from std::stod.
double StateValue(testsupport::EmulatorProcess& emu, const std::string& key) {
    const auto state = emu.State();
    const auto it = state.find(key);
    return it == state.end() ? -1.0 : std::stod(it->second);
}

// A meter whose values stand still, so that the window's texts are known.
// The totals' exponent goes first: the totals are counted in its unit.
EmulatorOptions FrozenMeter(EmulatorLine line, int firmware) {
    // Values are given as parameter number and text. The same numbers turn up in the request lists
    // and, as strings, in the keys for StateValue: number 4 set to 0.5 here is what StateValue
    // reads under "4".
    EmulatorOptions o;
    o.line = line;
    o.firmware = firmware;
    o.frozen = true;
    // Parameter 4 is a flow: 0.5 × 3.6 gives the 1.800000 expected in the dead zone field.
    // Parameters 5 and 3 feed the polled readout, where 1234 appears as the ADC code.
    o.values = {{1, "0.5"}, {2, "50"}, {4, "0.5"}, {5, "0.5"}, {3, "1234"}};
    // The bound matches the request lists checked in SearchList, where 15 reads the short list and
    // 16 the long one.
    if (firmware >= 16) {
        // Worked against kFrozenFields: 1005 / 10 is the plus total 100.5, 25 / 10 the minus total
        // 2.5 and 980 / 10 the total 98. For the flows, 0.75 × 3.6 is comparator 1 at 2.7, and 10
        // × 3.6 the upper limit at 36. Change a value here and its text there together.
        o.values.insert(o.values.end(), {{49, "2"},
                                         {27, "3600"},
                                         {28, "1005"},
                                         {29, "25"},
                                         {30, "980"},
                                         {35, "2.5"},
                                         {36, "10"},
                                         {40, "5"},
                                         {41, "3"},
                                         {43, "0.25"},
                                         {44, "0.75"}});
    }
    return o;
}

// The fields as the frozen meter fills them (flows × 3.6, totals / 10).
const std::map<int, std::string> kFrozenFields = {
    {IDC_NET_ADDRESS, "1"},      {IDC_PULSE_WEIGHT, "0.500000"}, {IDC_DIAMETER, "50"},
    {IDC_DEAD_ZONE, "1.800000"}, {IDC_TOTAL_PLUS, "100.500000"}, {IDC_TOTAL_MINUS, "2.500000"},
    {IDC_TOTAL, "98.000000"},    {IDC_COMPARATOR2, "0.900000"},  {IDC_COMPARATOR1, "2.700000"},
    {IDC_RUNNING_TIME, "3600"},  {IDC_UPPER_LIMIT, "36.000000"}, {IDC_LOWER_LIMIT, "9.000000"},
    {IDC_DISPLAY_TIME, "5"},     {IDC_DISPLAY_FILTER, "3"},
};

// The line starts the emulator and the type goes into the node base, so both must name the same
// protocol. The name only labels the test.
struct IpCase {
    EmulatorLine line;
    const char* type;
    const char* name;
};

class IpSearch : public MainWindowTest, public ::testing::WithParamInterface<IpCase> {};

// Covers the whole path for one IP line: the choice in the node base, the connection, the search
// and the texts in the window. ASSERT inside the lambda leaves the lambda only, so Run still gets
// control back.
TEST_P(IpSearch, ChosenDeviceIsFoundAndFillsEveryField) {
    StartIpMeter(FrozenMeter(GetParam().line, 21), GetParam().type);
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, "Узел", "Счетчик"));
        // The two flags move together in these tests: a device found over an open line leaves
        // NeedConnect false, and a failed search leaves it true.
        EXPECT_EQ(dlg.DeviceFound, 1);
        EXPECT_FALSE(dlg.NeedConnect);
        for (const auto& [id, text] : kFrozenFields)
            EXPECT_EQ(Text(dlg, id), text) << "field " << id;
        EXPECT_EQ(Text(dlg, IDC_VERSION_LABEL), "КРОНТ ПО 21");
        EXPECT_EQ(dlg.GetComboBox(IDC_UNITS)->GetCurSel(), 1);  // "0.1 м3"
        // A successful search must not show any message box.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
        // The block handed to the transport: the device's port and address.
        const ConnectParams block = dlg.GetLastConnectParams();
        EXPECT_EQ(block.port, emulator.Port());
        // The IP lines get 25 s, as the direct line does. The modem tests expect the value from
        // the profile instead.
        EXPECT_EQ(block.connectTimeoutS, 25);
        // An open IP line can be closed as a modem call can be hung up.
        bool breakEnabled = false;
        // The flag starts false, so a menu without the command fails the check just as a greyed
        // command does.
        for (const fw::MenuItemState& item : fw::test::OpenPopup(dlg, "Соединение"))
            if (item.id == res::ID_BREAK_CONNECTION) breakEnabled = item.enabled;
        EXPECT_TRUE(breakEnabled);
        // The status picture may return to idle a little after the search has ended, so it is
        // waited for rather than read once.
        EXPECT_TRUE(
            fw::test::WaitUntil([&] { return dlg.StatusPictureId == res::IDB_STATUS_IDLE; }));
    });
}

// The suffix comes from the name field because GoogleTest accepts only letters, digits and
// underscores in it; the type text has spaces and brackets.
INSTANTIATE_TEST_SUITE_P(Lines, IpSearch,
                         ::testing::Values(IpCase{EmulatorLine::Tcp, "IP network(TCP)", "Tcp"},
                                           IpCase{EmulatorLine::Udp, "IP network(UDP)", "Udp"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FirmwareCase {
    int firmware;
    std::vector<int> reads;
};

class SearchList : public MainWindowTest, public ::testing::WithParamInterface<FirmwareCase> {};

// The whole sequence is compared, so a changed order, a repeated request or an extra one fails as
// well as a missing one.
TEST_P(SearchList, ReadsTheListOfTheFirmware) {
    StartIpMeter(FrozenMeter(EmulatorLine::Tcp, GetParam().firmware));
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, "Узел", "Счетчик"));
        EXPECT_EQ(dlg.DeviceFound, 1);
        EXPECT_EQ(Requests(), GetParam().reads);
    });
}

// Versions 15 and 16 stand on either side of the change. Both lists open with 8, 7, 1, 2, 4 and
// close with 9 to 12. The long one puts 15 more in between, and there 49, the exponent of the
// totals, comes before the totals 28, 29 and 30.
INSTANTIATE_TEST_SUITE_P(
    Firmware, SearchList,
    ::testing::Values(FirmwareCase{15, {8, 7, 1, 2, 4, 9, 10, 11, 12}},
                      FirmwareCase{16, {8,  7,  1,  2,  4,  80, 27, 49, 28, 29, 30, 43,
                                        44, 45, 40, 41, 39, 48, 36, 35, 9,  10, 11, 12}}),
    [](const auto& info) { return "Version" + std::to_string(info.param.firmware); });

// The dead zone is filled because its parameter 4 is in the short list too. Comparator 1 and the
// total need 44 and 30, which version 15 is not asked for, so their fields must stay empty instead
// of showing a zero.
TEST_F(MainWindowTest, FirmwareFifteenLeavesTheLongListEmpty) {
    StartIpMeter(FrozenMeter(EmulatorLine::Tcp, 15));
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, "Узел", "Счетчик"));
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "1.800000");
        EXPECT_EQ(Text(dlg, IDC_COMPARATOR1), "");
        EXPECT_EQ(Text(dlg, IDC_TOTAL), "");
        EXPECT_EQ(Text(dlg, IDC_VERSION_LABEL), "КРОНТ ПО 15");
    });
}

TEST_F(MainWindowTest, SilentMeterIsNotFoundAndNothingMoreIsSent) {
    EmulatorOptions o = FrozenMeter(EmulatorLine::Tcp, 21);
    // Request 8 opens both lists, so silence there means the search fails on its very first
    // request.
    o.extraArgs = {"--no-answer=8"};
    StartIpMeter(o);
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, "Узел", "Счетчик"));
        EXPECT_EQ(Text(dlg, IDC_READOUT), kNotFound);
        EXPECT_EQ(dlg.DeviceFound, 0);
        EXPECT_TRUE(dlg.NeedConnect);
        EXPECT_EQ(Text(dlg, IDC_VERSION_LABEL), "");
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "");
        // Time for a late retry or the next request of the list to show up. The log must still
        // hold the single 8.
        Settle(300);
        EXPECT_EQ(Requests(), std::vector<int>{8});
    });
}

TEST_F(MainWindowTest, PollingUpdatesTheReadoutUntilUnticked) {
    // Written before Run, so that the window opens with polling already ticked.
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 1);
    StartIpMeter(FrozenMeter(EmulatorLine::Tcp, 21));
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, "Узел", "Счетчик"));
        EXPECT_TRUE(fw::test::WaitUntil(
            [&] { return Text(dlg, IDC_READOUT).find("Код АЦП: 1234") != std::string::npos; }));
        EXPECT_NE(Text(dlg, IDC_READOUT).find("Расход:"), std::string::npos);
        // Request 5 is in neither list of SearchList, so each one counted here comes from polling.
        // Three of them show that the pass repeats.
        EXPECT_TRUE(fw::test::WaitUntil([&] { return Count(Requests(), 5) >= 3; }));
        // The click unticks the box, which must clear the flag in the window and also the stored
        // setting. The default of -1 keeps a key that was never written apart from a stored 0.
        fw::test::Click(dlg, IDC_POLL_CURRENT);
        EXPECT_EQ(dlg.PollCurrent, 0);
        EXPECT_EQ(fw::GetProfileInt("Vortak", "AutoUpdateCurrent", -1), 0);
        Settle(100);  // the pass in progress ends
        // The count is taken only after the running pass has ended; taken earlier, the last
        // requests of that pass would look like polling that went on.
        const size_t sent = Requests().size();
        Settle(300);
        EXPECT_EQ(Requests().size(), sent);
    });
}

TEST_F(MainWindowTest, PollingStopsAfterAFailedRequest) {
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 1);
    EmulatorOptions o = FrozenMeter(EmulatorLine::Tcp, 21);
    // The search never sends 5, so the device is still found and the failure falls on the first
    // polling request.
    o.extraArgs = {"--no-answer=5"};
    StartIpMeter(o);
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, "Узел", "Счетчик"));
        EXPECT_EQ(dlg.DeviceFound, 1);
        EXPECT_TRUE(fw::test::WaitUntil([&] { return Count(Requests(), 5) == 1; }));
        EXPECT_TRUE(fw::test::WaitUntil([&] { return dlg.LinkAlive == 0; }));
        Settle(500);
        // After the pause there is still one request 5 and no request 3, so the failed pass was
        // neither continued nor repeated. The ADC code that 3 would bring is therefore missing
        // from the readout.
        const std::vector<int> sent = Requests();
        EXPECT_EQ(Count(sent, 5), 1);
        EXPECT_EQ(Count(sent, 3), 0);
        EXPECT_EQ(Text(dlg, IDC_READOUT).find("Код АЦП: 1234"), std::string::npos);
    });
}

// Every write of a list goes after the time stamp from firmware 21 on.
bool TimeStampBeforeEachWrite(const std::vector<int>& writes) {
    // Each entry other than 179 needs a 179 directly before it. So 179, 4, 179, 44 passes, while
    // 179, 4, 44 fails at 44, as one stamp does not cover two writes. An empty list gives false,
    // so a test in which nothing was sent cannot pass.
    for (size_t i = 0; i < writes.size(); ++i)
        if (writes[i] != 179 && (i == 0 || writes[i - 1] != 179)) return false;
    return !writes.empty();
}

TEST_F(MainWindowTest, WritesReachTheMeterAndReadBack) {
    StartIpMeter(FrozenMeter(EmulatorLine::Tcp, 21));
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, "Узел", "Счетчик"));
        // The password must be accepted before the first write;
        // WriteRefusedForAccessRestoresTheFields shows what happens without it.
        ASSERT_TRUE(EnterPassword(dlg, "12"));
        EXPECT_TRUE(emulator.WaitForLog("ACCESS granted", std::chrono::seconds(2)));

        // The field is in the window's unit and the meter stores the value divided by 3.6: 3.6
        // becomes 1.0 and, for comparator 1 below, 1.8 becomes 0.5. The tolerance allows for
        // rounding on the way through text.
        ASSERT_TRUE(WriteField(dlg, IDC_DEAD_ZONE, IDC_WRITE_DEAD_ZONE, "3.6"));
        EXPECT_NEAR(StateValue(emulator, "4"), 1.0, 1e-6);
        ASSERT_TRUE(WriteField(dlg, IDC_COMPARATOR1, IDC_WRITE_COMPARATOR1, "1.8"));
        EXPECT_NEAR(StateValue(emulator, "44"), 0.5, 1e-6);
        ASSERT_TRUE(WriteField(dlg, IDC_NET_ADDRESS, IDC_WRITE_NET_ADDRESS, "5"));
        EXPECT_EQ(emulator.State()["address"], "5");
        // Both questions of an address change, answered Да.
        EXPECT_EQ(
            BoxTexts(),
            (std::vector<std::string>{
                "Изменить сетевой адрес прибора с 1 на 5?",
                "Сетевой адрес прибора изменен на 5. Записать новый адрес в базу узлов учета?"}));

        // A new search at the new address reads the values back.
        dlg.StartDeviceSearch();
        // The fields are compared only when the search has ended. Until then they may still hold
        // what was typed, which would prove nothing about the meter.
        ASSERT_TRUE(WaitIdle(dlg));
        EXPECT_EQ(dlg.DeviceFound, 1);
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "3.600000");
        EXPECT_EQ(Text(dlg, IDC_COMPARATOR1), "1.800000");
        EXPECT_EQ(Text(dlg, IDC_NET_ADDRESS), "5");
        EXPECT_TRUE(TimeStampBeforeEachWrite(Requests('e')));
    });
}

struct StampCase {
    int firmware;
    bool stamped;
};

class TimeStamp : public MainWindowTest, public ::testing::WithParamInterface<StampCase> {};

// One write on each side of the version bound. Version 20 must send the value alone, version 21
// the stamp 179 first.
TEST_P(TimeStamp, SentFirstFromFirmware21) {
    StartIpMeter(FrozenMeter(EmulatorLine::Tcp, GetParam().firmware));
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, "Узел", "Счетчик"));
        ASSERT_TRUE(EnterPassword(dlg, "12"));
        ASSERT_TRUE(WriteField(dlg, IDC_DEAD_ZONE, IDC_WRITE_DEAD_ZONE, "3.6"));
        const std::vector<int> writes = Requests('e');
        ASSERT_FALSE(writes.empty());
        // The last entry must be 4, the dead zone itself, in both versions: the stamp goes in
        // front of the value and never after it.
        EXPECT_EQ(writes.back(), 4);
        EXPECT_EQ(TimeStampBeforeEachWrite(writes), GetParam().stamped);
        // Checked apart from the order: for version 20 the line above would also accept a stamp in
        // the wrong place, while this one demands that there is none.
        EXPECT_EQ(Count(writes, 179) > 0, GetParam().stamped);
    });
}

INSTANTIATE_TEST_SUITE_P(Firmware, TimeStamp,
                         ::testing::Values(StampCase{20, false}, StampCase{21, true}),
                         [](const auto& info) {
                             return "Version" + std::to_string(info.param.firmware);
                         });

TEST_F(MainWindowTest, WriteRefusedForAccessRestoresTheFields) {
    StartIpMeter(FrozenMeter(EmulatorLine::Tcp, 21));
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, "Узел", "Счетчик"));
        // No password has been entered yet. WriteField returns true here although the meter
        // refuses, so its result does not tell whether the value was accepted; the log and the
        // state do.
        ASSERT_TRUE(WriteField(dlg, IDC_DEAD_ZONE, IDC_WRITE_DEAD_ZONE, "7.2"));
        EXPECT_TRUE(emulator.WaitForLog("ACCESS denied", std::chrono::seconds(2)));
        EXPECT_FALSE(BoxTexts().empty());
        // The typed 7.2 must give way to the meter's own 0.5 × 3.6 = 1.8. Comparator 1 was not
        // edited and must keep its text through the restore.
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "1.800000");
        EXPECT_EQ(Text(dlg, IDC_COMPARATOR1), "2.700000");
        EXPECT_NEAR(StateValue(emulator, "4"), 0.5, 1e-6);

        // With the password the same write passes.
        presenter->Clear();
        ASSERT_TRUE(EnterPassword(dlg, "12"));
        ASSERT_TRUE(WriteField(dlg, IDC_DEAD_ZONE, IDC_WRITE_DEAD_ZONE, "7.2"));
        EXPECT_NEAR(StateValue(emulator, "4"), 2.0, 1e-6);
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "7.200000");  // the meter's value now
        // The presenter was cleared before the second attempt, so the boxes of the refusal do not
        // count here.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    });
}

TEST_F(MainWindowTest, CancelInTheNodeBaseStartsNothing) {
    StartIpMeter(FrozenMeter(EmulatorLine::Tcp, 21));
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, "Узел", "Счетчик"));
        ASSERT_FALSE(dlg.NeedConnect);
        // The count is taken with the search complete, so that any request after it could only
        // come from the cancelled dialog.
        const size_t sent = Requests().size();
        // The handler is set before the menu command, because it has to be in place when the
        // dialog opens.
        OnNextDialog(res::IDD_NODE_BASE, [](fw::CDialog& d) { fw::test::Click(d, fw::IDCANCEL); });
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_NODE_BASE));
        EXPECT_TRUE(WaitIdle(dlg));
        EXPECT_TRUE(dlg.NeedConnect);  // the next search opens the line anew
        // Cancelling drops only the readiness of the line: the device found earlier and its field
        // texts stay as they were.
        EXPECT_EQ(dlg.DeviceFound, 1);
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "1.800000");
        Settle(200);
        EXPECT_EQ(Requests().size(), sent);
    });
}

// "Канал связи..." from the menu: the dialog edits the engine's record, and
// the next connection uses it.
TEST_F(MainWindowTest, ChannelCommandChangesTheNextConnection) {
    StartIpMeter(FrozenMeter(EmulatorLine::Tcp, 21));
    Run([&](CMainDlg& dlg) {
        // SetUp stores one attempt, so the 2 seen in the record, the profile and the exchange
        // options can only have come from this dialog.
        OnNextDialog(res::IDD_CHANNEL, [](fw::CDialog& d) {
            fw::test::PasteText(d, res::channel::IDC_ATTEMPTS, "2");
            fw::test::PasteText(d, res::channel::IDC_PAUSE, "1");
            fw::test::Click(d, fw::IDOK);
        });
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_CHANNEL_SETTINGS));
        EXPECT_EQ(dlg.GetChannelSettings().NumOfTry, 2);
        EXPECT_EQ(fw::GetProfileInt(kChannelSection, "NumOfTry", 0), 2);
        ASSERT_TRUE(ChooseAndWait(dlg, "Узел", "Счетчик"));
        const std::array<int32_t, 6> options = dlg.GetExchangeOptions();
        EXPECT_EQ(options[0], 2);
        // The pause is typed as 1 and reaches the exchange options as 1000.
        EXPECT_EQ(options[1], 1000);
    });
}

// A direct line: the serial port of the channel settings, mapped to the
// emulator's pty; the connect time-out is 25 s whatever the modem's is.
TEST_F(MainWindowTest, DirectLineFindsTheMeterOnTheMappedPort) {
    // The emulator starts first, since MapPort needs the path of its pty. The port number 4 must
    // be the same in the mapping and in CommNum, or the window would open a port with no meter
    // behind it.
    StartEmulator(FrozenMeter(EmulatorLine::Pty, 21));
    MapPort(4, emulator.Path());
    fw::WriteProfileInt(kChannelSection, "CommNum", 4);
    fw::WriteProfileInt(kChannelSection, "BaudRate", 9600);
    WriteBase({{"Щитовая", "прямое", "", {{"Счетчик", "1", "", ""}}}});
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, "Щитовая", "Счетчик"));
        EXPECT_EQ(dlg.DeviceFound, 1);
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "1.800000");
        const ConnectParams block = dlg.GetLastConnectParams();
        EXPECT_EQ(block.type, kConnectionDirect);
        EXPECT_EQ(block.port, 4);
        EXPECT_EQ(block.speed, 9600);
        EXPECT_EQ(block.connectTimeoutS, 25);
        // The default init string with its line ending is in the block on a direct line too, not
        // just for a modem.
        EXPECT_EQ(std::string(block.text1), std::string(kDefaultInitString) + "\r\n");
    });
}

// ---------------------------------------------------------------- modem lines

class ModemTest : public MainWindowTest {
protected:
    static constexpr int kPort = 7;
    // Call it before Run: it starts the emulator, maps the port, stores the channel settings and
    // writes the base. The first node has two devices and the second has another phone number, so
    // tests can change the device with or without changing the call.
    void StartModem(std::vector<std::string> extra = {}) {
        EmulatorOptions o = FrozenMeter(EmulatorLine::ModemPty, 21);
        o.extraArgs = std::move(extra);
        StartEmulator(o);
        MapPort(kPort, emulator.Path());
        fw::WriteProfileInt(kChannelSection, "CommNum", kPort);
        fw::WriteProfileInt(kChannelSection, "BaudRate", 9600);
        fw::WriteProfileInt(kChannelSection, "ModemConnectTimeout", 10);
        WriteBase(
            {{"Котельная", "модем", "5551234", {{"Первый", "1", "", ""}, {"Второй", "1", "", ""}}},
             {"Насосная", "модем", "5559876", {{"Третий", "1", "", ""}}}});
    }
};

TEST_F(ModemTest, SameNodeReusesTheCallAndBreakHangsUp) {
    StartModem();
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, "Котельная", "Первый"));
        EXPECT_EQ(dlg.DeviceFound, 1);
        // Counts the dial lines in the emulator's log, which shows what really happened on the
        // line rather than what the window believes.
        EXPECT_EQ(emulator.CountLog("MODEM DIAL"), 1u);
        EXPECT_EQ(dlg.GetLastConnectParams().type, kConnectionModem);
        EXPECT_EQ(dlg.GetLastConnectParams().connectTimeoutS, 10);

        ASSERT_TRUE(ChooseAndWait(dlg, "Котельная", "Второй"));
        EXPECT_EQ(dlg.DeviceFound, 1);
        EXPECT_EQ(emulator.CountLog("MODEM DIAL"), 1u);  // the call is reused
        // Without this check, a call that was dropped between the two devices could go unnoticed.
        EXPECT_EQ(emulator.CountLog("HANGUP"), 0u);

        // "Разорвать связь..." is offered for the modem line and hangs up.
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_BREAK_CONNECTION));
        // The hang-up is waited for in the log first; the flags and the greyed field are compared
        // after it.
        EXPECT_TRUE(emulator.WaitForLog("HANGUP", std::chrono::seconds(10)));
        EXPECT_EQ(dlg.LinkState, 0);
        EXPECT_EQ(dlg.DeviceFound, 0);
        EXPECT_TRUE(dlg.NeedConnect);
        EXPECT_FALSE(dlg.IsDlgItemEnabled(IDC_DEAD_ZONE));
        EXPECT_FALSE(fw::test::InvokeMenuCommand(dlg, res::ID_BREAK_CONNECTION));  // greyed now
    });
}

TEST_F(ModemTest, AnotherNodeIsDialledAnew) {
    StartModem();
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, "Котельная", "Первый"));
        ASSERT_TRUE(ChooseAndWait(dlg, "Насосная", "Третий"));
        EXPECT_EQ(dlg.DeviceFound, 1);
        EXPECT_EQ(emulator.CountLog("MODEM DIAL"), 2u);
        size_t second = 0;
        // Adds one for each log line that begins with the dial mark and holds the second node's
        // number. Together with the total of two dials, this shows that each node was dialled
        // once.
        for (const std::string& line : emulator.LogLines())
            second += line.rfind("MODEM DIAL", 0) == 0 && line.find("5559876") != std::string::npos;
        EXPECT_EQ(second, 1u);
    });
}

TEST_F(ModemTest, ConnectTimeOutShowsItsMessage) {
    StartModem({"--dial-result", "none"});
    // Must follow StartModem, which stores 10 and would overwrite the shorter time-out.
    fw::WriteProfileInt(kChannelSection, "ModemConnectTimeout", 1);
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseDevice(dlg, "Котельная", "Первый"));
        // Choosing and waiting are separate calls here, so that the wait gets its own limit, well
        // above the one-second connect time-out.
        ASSERT_TRUE(WaitIdle(dlg, 20000));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Не удалось установить соединение!"});
        const auto box = presenter->LastBox();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->caption, "Информация");
        EXPECT_EQ(box->Icon(), fw::MB_ICONINFORMATION);
        EXPECT_EQ(dlg.DeviceFound, 0);
        EXPECT_TRUE(dlg.NeedConnect);
    });
}

// ---------------------------------------------------------------- demo base

namespace demo {

class DemoBaseTest : public MainWindowTest {};

TEST_F(DemoBaseTest, DemoMetersAreFoundOverTcpAndUdp) {
    // The harness holds one emulator, so the second is a local. Declared outside Run, it outlives
    // the window that talks to it.
    testsupport::EmulatorProcess udp;
    StartEmulator(FrozenMeter(EmulatorLine::Tcp, 21));
    std::string error;
    EmulatorOptions udpOptions = FrozenMeter(EmulatorLine::Udp, 21);
    ASSERT_TRUE(udp.Start(udpOptions, &error)) << error;
    // Both emulators must already run, because their ports are written into the base. It takes the
    // place of the WriteIpBase call of the other IP tests.
    ASSERT_EQ(comm::CreateDemoNodeBase(ProgramFolder(), emulator.Port(), udp.Port()),
              comm::DemoBaseOutcome::Created);
    Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(ChooseAndWait(dlg, comm::kDemoTcpNode, comm::kDemoTcpMeter));
        EXPECT_EQ(dlg.DeviceFound, 1);
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "1.800000");
        EXPECT_EQ(dlg.GetLastConnectParams().type, kConnectionTcp);
        // The TCP line is still the current one here, so this also covers a change of protocol
        // between nodes without a restart. The port below must be the one of the second emulator.
        ASSERT_TRUE(ChooseAndWait(dlg, comm::kDemoUdpNode, comm::kDemoUdpMeter));
        EXPECT_EQ(dlg.DeviceFound, 1);
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "1.800000");
        EXPECT_EQ(dlg.GetLastConnectParams().type, kConnectionUdp);
        EXPECT_EQ(dlg.GetLastConnectParams().port, udp.Port());
    });
}

// Needs no window and no meter: the ports are only stored and read back, and nothing connects to
// them.
TEST(DemoBase, AnExistingBaseIsNeverReplaced) {
    testsupport::TempFolder folder;
    ASSERT_EQ(comm::CreateDemoNodeBase(folder.Path().string(), 1000, 1001),
              comm::DemoBaseOutcome::Created);
    CNodeList list;
    ASSERT_TRUE(nodebase::ReadNodeBaseFile(folder / "NodeBase.dat", list).Ok());
    ASSERT_EQ(list.GetNodeCount(), 2);
    EXPECT_EQ(list.GetNodeAt(0)->ConnectionType(), nodebase::kTypeTcp);
    EXPECT_EQ(list.GetNodeAt(0)->GetDevice(0).IpPort(), "1000");
    EXPECT_EQ(list.GetNodeAt(1)->ConnectionType(), nodebase::kTypeUdp);
    EXPECT_EQ(list.GetNodeAt(1)->GetDevice(0).IpAddress(), "127.0.0.1");
    EXPECT_EQ(list.GetNodeAt(1)->GetDevice(0).NetNumber(), "1");

    {
        // The inner block closes the stream, so the text is on disk before the second call looks
        // at the file.
        std::ofstream other(folder / "NodeBase.dat", std::ios::binary | std::ios::trunc);
        other << "not a base of ours";
    }
    // Other ports are passed on purpose: a rewritten base would differ from the text even if it
    // were valid. What counts is that a file exists, since this one is not a readable base at all.
    EXPECT_EQ(comm::CreateDemoNodeBase(folder.Path().string(), 2000, 2001),
              comm::DemoBaseOutcome::AlreadyThere);
    std::ifstream in(folder / "NodeBase.dat", std::ios::binary);
    // The whole file is compared in binary mode, so an added or changed byte fails too, not only a
    // full replacement.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "not a base of ours");
}

}  // namespace demo

}  // namespace
