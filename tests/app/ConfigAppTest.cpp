// The application's start-up and shutdown, run through CConfigApp::Run as
// the program does, on a machine with no settings file and no transport
// library in the program folder.
#include "app/ConfigApp.h"

#include "base/Profile.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "framework/testing/TestDriver.h"
#include "mainwnd/MainDlg.h"
#include "res/ResourceIds.h"
#include "tests/support/ScriptedTransport.h"
#include "tests/support/TempFolder.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

using namespace res::maindlg;
using Clock = std::chrono::steady_clock;

namespace {

// Runs the whole program from start-up to close in a temporary home folder, then checks the main
// window, the settings file and the calls made on the transport. SetUp points the settings and
// program folders into that home and installs a presenter that records message boxes. RunProgram
// installs a dialog hook that hands the main window to the test's body and then closes it, so that
// Run can return. The hook and presenter are set outside the fixture's own members, so TearDown
// has to put both back.
class ConfigAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", (m_home.Path() / "config").c_str(), 1);
        std::filesystem::create_directories(m_home.Path() / "bin");
        m_app.SetExePath((m_home.Path() / "bin" / "talvik").string());
        fw::SetPresenter(m_presenter);
    }
    void TearDown() override {
        // The hook's lambda refers to RunProgram's body parameter and to this fixture, so it must
        // not outlive the test.
        fw::SetDialogHook({});
        fw::SetPresenter(std::make_shared<fw::CQtPresenter>());
    }

    // Runs the program; body acts on the main window once it is up.
    int RunProgram(const std::function<void(CMainDlg&)>& body) {
        fw::SetDialogHook([&](fw::CDialog& d, int templateId) {
            if (templateId != res::IDD_MAIN) return;
            auto& dlg = dynamic_cast<CMainDlg&>(d);
            dlg.ShutdownPauseMs = shutdownPauseMs;
            body(dlg);
            // A failed ASSERT in the body returns only from the body, so this click still ends the
            // run; it is skipped when the body has closed the window itself.
            if (dlg.IsRunning()) fw::test::Click(dlg, IDC_CLOSE);
        });
        char name[] = "talvik";
        char* argv[] = {name, nullptr};
        return m_app.Run(1, argv);
    }

    testsupport::TempFolder m_home;
    CConfigApp m_app;
    std::shared_ptr<fw::CRecordingPresenter> m_presenter =
        std::make_shared<fw::CRecordingPresenter>();
    int shutdownPauseMs = 0;
};

TEST_F(ConfigAppTest, StartsWithoutSettingsAndTransportAfterTheTransportMessage) {
    // Starts as true so that the later EXPECT_FALSE also fails if no message box ever appears.
    bool windowShownAtMessage = true;
    m_presenter->OnBox([&](const fw::MessageBoxRequest&) {
        CMainDlg* dlg = m_app.m_pMainDlg;
        windowShownAtMessage = dlg && dlg->Window() && dlg->Window()->isVisible();
    });
    bool ran = false;
    const int exitCode = RunProgram([&](CMainDlg& dlg) {
        ran = true;
        EXPECT_EQ(m_app.m_pMainDlg, &dlg);
        EXPECT_EQ(m_app.m_pMainWnd, &dlg);
        EXPECT_EQ(m_app.ProgramDir(), (m_home.Path() / "bin").string());
        EXPECT_EQ(dlg.ProgramDir, (m_home.Path() / "bin").string());
        EXPECT_FALSE(dlg.HasTransport());

        // Fatal, because the next line dereferences LastBox().
        ASSERT_EQ(m_presenter->BoxCount(), 1u);
        const fw::MessageBoxRequest box = *m_presenter->LastBox();
        EXPECT_EQ(box.text, "Не удалось загрузить библиотеку транспорта!");
        EXPECT_EQ(box.caption, "Ошибка");
        EXPECT_EQ(box.Icon(), fw::MB_ICONERROR);
        EXPECT_EQ(box.ownerTemplateId, res::IDD_MAIN);

        EXPECT_EQ(
            dlg.GetDlgItemText(IDC_READOUT),
            "ДЛЯ СВЯЗИ С ПРИБОРОМ\r\nВЫБЕРИТЕ ПУНКТ МЕНЮ\r\n\"СОЕДИНЕНИЕ-БАЗА УЗЛОВ\r\nУЧЕТА\"");
        EXPECT_EQ(dlg.GetWindowTextQ(), "TALVIK");
        EXPECT_EQ(dlg.PollCurrent, 1);  // no settings: polling on
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_POLL_CURRENT), fw::BST_CHECKED);
        EXPECT_EQ(dlg.GetValueStore().NetAddress(), 1);
        EXPECT_FALSE(dlg.IsDlgItemEnabled(IDC_NET_ADDRESS));  // no device yet

        // Settings live in <XDG_CONFIG_HOME>/talvik.INI.
        fw::test::Click(dlg, IDC_POLL_CURRENT);
    });
    // Without this, a hook that never fired would skip the body's expectations unnoticed.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(windowShownAtMessage);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(m_app.m_pMainDlg, nullptr);
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    const std::filesystem::path ini = m_home.Path() / "config" / "talvik.INI";
    ASSERT_TRUE(std::filesystem::exists(ini));
    // The default of 5 is neither state of the check box, so a missing key cannot pass for a saved
    // 0.
    EXPECT_EQ(fw::GetPrivateProfileInt("Vortak", "AutoUpdateCurrent", 5, ini.string()), 0);
}

TEST_F(ConfigAppTest, ClosingWhileAJobRunsStopsItWaitsAndThenReleasesTheTransport) {
    using test_support::ScriptedReply;
    using test_support::ScriptedStatus;
    test_support::ScriptedTransport transport;
    Clock::time_point aborted, closed;
    bool busyAtClose = true;
    CMainDlg* window = nullptr;
    ScriptedStatus abort;
    abort.during = [&] { aborted = Clock::now(); };
    transport.SetAbort(abort);
    ScriptedStatus close;
    close.during = [&] {
        closed = Clock::now();
        busyAtClose = window && window->Busy != 0;
    };
    transport.SetClose(close);
    shutdownPauseMs = 500;  // as the program has it
    RunProgram([&](CMainDlg& dlg) {
        window = &dlg;
        dlg.UseTransport(&transport);
        dlg.GetValueStore().SetNetAddress(1);
        // Queued before the read starts, so that the job finds the blocking reply waiting for it.
        transport.QueueReply(ScriptedReply::BlockUntilAbort());
        dlg.ReadIndication();
        // Closing must not begin until the job is really blocked inside the transport, or the
        // abort would have nothing to interrupt.
        ASSERT_TRUE(fw::test::WaitUntil(
            [&] { return transport.WaitUntilBlocked(std::chrono::milliseconds(0)); }));
    });
    const std::vector<std::string> calls = transport.Calls();
    // Guards the indexing from the end below: with 4 calls the indexes are 1, 2 and 3. Earlier
    // calls are left unchecked.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[calls.size() - 3], "Abort");
    EXPECT_EQ(calls[calls.size() - 2], "Close");
    EXPECT_EQ(calls[calls.size() - 1], "Release");
    EXPECT_GE(closed - aborted, std::chrono::milliseconds(500));
    EXPECT_FALSE(busyAtClose);  // the worker had left the job
    EXPECT_TRUE(transport.Released());
}

}  // namespace
