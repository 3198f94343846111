// "Настройка удаленного модема": the dialog's fields and defaults, what it
// stores, and the setup's outcomes through the real Transport.so against
// the emulator's remote modem on a pty.
#include "comm/RemoteModemDlg.h"
#include "framework/testing/TestDriver.h"
#include "res/ResourceIds.h"
#include "tests/exchange/RecordingEngine.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/TransportLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using fw::test::CModalScript;
using test_support::RecordingEngine;
using namespace res::remotemodem;

constexpr const char* kSection = "Settings\\RemoteModem";
constexpr const char* kKey = "RemoteModemInitStr";
constexpr const char* kDefault = "AT&F&R1E0V0&D0X0S0=2S7=120&W";

// Gathers the text of every control, so labels and buttons can be checked by wording without
// knowing their ids.
std::vector<std::string> ControlTexts(fw::CDialog& d) {
    std::vector<std::string> texts;
    for (fw::CControl* c : d.Controls()) texts.push_back(c->GetWindowText());
    return texts;
}

class RemoteModemDlg : public ::testing::Test {
protected:
    // Runs the dialog with step acting on it; returns RunRemoteModemDlg's result.
    bool Run(const std::function<void(fw::CDialog&)>& step) {
        // The script lives for one run only, so steps and counts do not carry over between calls.
        // The step acts while the dialog is modal and has to end it itself, or RunRemoteModemDlg
        // would not return.
        CModalScript script;
        script.On(res::IDD_REMOTE_MODEM, step);
        const bool ok = comm::RunRemoteModemDlg(engine, nullptr);
        // Catches a dialog that never opened; the expectations inside the step would then be
        // skipped without a failure.
        EXPECT_TRUE(script.AllStepsRun());
        EXPECT_EQ(script.Unexpected(), 0);
        return ok;
    }
    RecordingEngine engine;  // no worker: a queued setup stays queued
};

// Nothing is stored beforehand, so the dialog falls back to kDefault. OK writes that text even
// though it was not edited, and it has to arrive in three places: the settings, the engine's own
// string and the command queued for the worker.
TEST_F(RemoteModemDlg, FirstUseShowsTheDefaultAndOkStoresAndQueuesIt) {
    std::string shown, caption;
    std::vector<std::string> texts;
    EXPECT_TRUE(Run([&](fw::CDialog& d) {
        caption = d.GetWindowTextQ().toStdString();
        shown = d.GetDlgItemText(IDC_INIT_STRING);
        texts = ControlTexts(d);
        fw::test::Click(d, fw::IDOK);
    }));
    EXPECT_EQ(caption, "Настройка удаленного модема");
    EXPECT_EQ(shown, kDefault);
    for (const char* t :
         {"Строка инициализации:", "Восстановить строку по умолчанию", "OK", "Отмена"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    EXPECT_EQ(engine.store.Get(kSection, kKey), kDefault);
    EXPECT_EQ(engine.GetRemoteModemInitString(), kDefault);
    EXPECT_EQ(engine.WorkerCommand, kWorkerRemoteModem);
}

// A stored string takes precedence over the default. The edited text must replace "ATZ" in both
// the settings and the engine, and ending with Enter has to count as OK, since Run is expected to
// return true.
TEST_F(RemoteModemDlg, TheStoredStringIsShownAndAnEditedOneKept) {
    engine.store.Set(kSection, kKey, "ATZ");
    std::string shown;
    EXPECT_TRUE(Run([&](fw::CDialog& d) {
        shown = d.GetDlgItemText(IDC_INIT_STRING);
        fw::test::PasteText(d, IDC_INIT_STRING, "AT&F S0=1&W");
        fw::test::PressEnter(d, IDC_INIT_STRING);  // the default button
    }));
    EXPECT_EQ(shown, "ATZ");
    EXPECT_EQ(engine.store.Get(kSection, kKey), "AT&F S0=1&W");
    EXPECT_EQ(engine.GetRemoteModemInitString(), "AT&F S0=1&W");
}

// Each pass first restores the default, so the field differs from the stored "ATZ" and a dialog
// that saved on the restore button or on closing would be noticed. Cancel, Escape and the close
// box must all behave alike.
TEST_F(RemoteModemDlg, RestoreThenAnyOtherEndStoresAndStartsNothing) {
    const std::vector<std::function<void(fw::CDialog&)>> ends = {
        [](fw::CDialog& d) { fw::test::Click(d, fw::IDCANCEL); },
        [](fw::CDialog& d) { fw::test::PressEscape(d); },
        [](fw::CDialog& d) { fw::test::CloseBox(d); },
    };
    for (std::size_t i = 0; i < ends.size(); ++i) {
        engine.store.Set(kSection, kKey, "ATZ");
        // Drops the record of the seeding write above, so that Writes() holds only what the dialog
        // itself wrote.
        engine.store.ClearWrites();
        std::string restored;
        EXPECT_FALSE(Run([&](fw::CDialog& d) {
            fw::test::Click(d, IDC_DEFAULT_INIT_STRING);
            restored = d.GetDlgItemText(IDC_INIT_STRING);
            ends[i](d);
        })) << i;
        EXPECT_EQ(restored, kDefault);
        EXPECT_TRUE(engine.store.Writes().empty()) << i;
        EXPECT_EQ(engine.store.Get(kSection, kKey), "ATZ");
        // The engine is shared by the three passes, so a command queued by one would still be
        // there in the next; the index in the message tells which ending is at fault.
        EXPECT_EQ(engine.WorkerCommand, kWorkerIdle) << i;
        EXPECT_EQ(engine.GetRemoteModemInitString(), "");
    }
}

TEST_F(RemoteModemDlg, CharactersTheSettingsFileCannotHoldAreRefused) {
    std::string shown;
    EXPECT_TRUE(Run([&](fw::CDialog& d) {
        fw::test::PasteText(d, IDC_INIT_STRING, "");
        fw::test::TypeText(d, IDC_INIT_STRING, "ATS0=1");
        // This character has no Windows-1251 code and must be dropped on input, while the text
        // before it and the sign typed after it stay: "ATS0=1" and "№" end up side by side.
        fw::test::TypeText(d, IDC_INIT_STRING, "中");
        fw::test::TypeText(d, IDC_INIT_STRING, "№");  // Windows-1251 has it
        shown = d.GetDlgItemText(IDC_INIT_STRING);
        fw::test::Click(d, fw::IDOK);
    }));
    EXPECT_EQ(shown, "ATS0=1№");
    EXPECT_EQ(engine.store.Get(kSection, kKey), "ATS0=1№");
}

// ---- through Transport.so and the emulator's remote modem

constexpr int kCom = 7;

// One way the remote modem can answer, with the status picture shown last and the exact number and
// order of message boxes expected.
struct OutcomeCase {
    const char* name;
    std::vector<std::string> emulatorArgs;
    int picture;
    std::vector<std::string> boxes;  // texts; "*ERROR" means "contains ERROR"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OutcomeCase; without it a failing case would be printed as raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class RemoteModemOnAPty : public ::testing::TestWithParam<OutcomeCase> {};

// Runs the whole path: the dialog's OK queues the setup, the worker sends it through the transport
// library to the emulator's pty, and the outcome comes back as a picture, a timer and perhaps a
// message box.
TEST_P(RemoteModemOnAPty, TheOutcomeShowsInTheStatusPicture) {
    const OutcomeCase& c = GetParam();
    testsupport::EmulatorProcess emulator;
    std::string error;
    // Started first because the port map below needs the pty's path, which is known only once the
    // emulator is up.
    ASSERT_TRUE(emulator.Start(testsupport::EmulatorOptions()
                                   .Line(testsupport::EmulatorLine::RemoteModemSetup)
                                   .Args(c.emulatorArgs),
                               &error))
        << error;
    testsupport::TransportFolder transport({{kCom, emulator.Path()}});

    RecordingEngine engine;
    engine.ProgramDir = transport.Folder();
    ASSERT_TRUE(engine.LoadTransport()) << ::testing::PrintToString(engine.BoxTexts());
    ChannelSettings channel;
    // The same number as in the port map, which is what leads COM7 to the emulator's pty.
    channel.CommNum = kCom;
    channel.BaudRate = 9600;
    channel.ModemConnectTimeout = 1;  // the silent modem's time-out
    engine.SetChannelSettings(channel);
    // Started after the channel settings are in place, so the worker cannot run with the earlier
    // ones.
    engine.StartWorker();

    CModalScript script;
    script.On(res::IDD_REMOTE_MODEM, [](fw::CDialog& d) { fw::test::Click(d, fw::IDOK); });
    ASSERT_TRUE(comm::RunRemoteModemDlg(engine, nullptr));
    // The start of timer 2 is awaited first; the idle wait then lets the worker finish, so the
    // recorded pictures, timers and boxes are complete when they are compared.
    ASSERT_TRUE(RecordingEngine::WaitFor([&] { return engine.TimerCount(2) > 0; },
                                         std::chrono::seconds(10)));
    ASSERT_TRUE(engine.WaitIdle());

    // The engine is new and nothing was stored or edited, so the string that reaches the modem is
    // the default one.
    EXPECT_TRUE(emulator.WaitForLog(std::string("MODEM ") + kDefault, std::chrono::seconds(2)));
    // Only the last picture is fixed; those shown on the way are left open.
    EXPECT_EQ(engine.Pictures().back(), c.picture);
    EXPECT_EQ(engine.Timers().back(), (std::pair<int, int>{2, 750}));
    const auto boxes = engine.Boxes();
    // Fatal on purpose: the loop indexes c.boxes by the position in boxes, and a longer list would
    // read past its end.
    ASSERT_EQ(boxes.size(), c.boxes.size()) << ::testing::PrintToString(engine.BoxTexts());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (c.boxes[i] == "*ERROR")
            EXPECT_NE(boxes[i].text.find("ERROR"), std::string::npos) << boxes[i].text;
        else
            EXPECT_EQ(boxes[i].text, c.boxes[i]);
        EXPECT_EQ(boxes[i].caption, "Информация");
        EXPECT_EQ(boxes[i].icon, BoxIcon::Information);
    }
    // The setup leaves the normal connection's records alone.
    EXPECT_EQ(engine.GetLastConnectParams().text1, nullptr);
    EXPECT_EQ(engine.Busy, 0);
}

// Both failures end in picture 142 and are told apart only by their message box; success shows 140
// and no box. The case names become part of the test names, so they may hold only letters, digits
// and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Outcomes, RemoteModemOnAPty,
                         ::testing::Values(OutcomeCase{"Ok", {}, 140, {}},
                                           OutcomeCase{"Error", {"--modem-error"}, 142, {"*ERROR"}},
                                           OutcomeCase{"Silent",
                                                       {"--modem-silent"},
                                                       142,
                                                       {"Не удалось установить соединение!"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
