/*
 * Runs a test body inside a modal main window, with message boxes recorded and settings kept in a
 * temporary folder. The constructor sets the profile path and the presenter; Run then installs a
 * dialog hook that calls the body when the window opens and passes other dialogs to handlers by
 * template id. Search and WaitForJobEnd are meant to be called from within that body, and the box
 * readers look at what the presenter recorded. The destructor clears the hook and puts back the Qt
 * presenter.
 */
#include "tests/mainwnd/MainWindowHarness.h"

#include "framework/EditControls.h"
#include "framework/Profile.h"
#include "framework/TestDriver.h"

#include <gtest/gtest.h>

MainWindowHarness::MainWindowHarness() : m_settingsFile(m_folder / "talvik.INI")
{
    // Comes before the first profile write, so that the write lands in this harness's own file.
    fw::SetProfilePath(m_settingsFile);
    // Polling off unless a test turns it on: passes between the steps of a
    // test would only add requests to the records.
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 0);
    fw::SetPresenter(presenter);
    transport.SetResponder(meter.Responder());
}

MainWindowHarness::~MainWindowHarness()
{
    fw::SetDialogHook({});
    fw::SetPresenter(std::make_shared<fw::CQtPresenter>());
}

void MainWindowHarness::OnDialog(int templateId, std::function<void(fw::CDialog&)> handler)
{
    m_handlers[templateId] = std::move(handler);
}

void MainWindowHarness::Run(const std::function<void(TestMainDlg&)>& body)
{
    TestMainDlg dlg;
    dlg.ProgramDir = ProgramFolder();
    dlg.ShutdownPauseMs = shutdownPauseMs;
    dlg.ReleasePauseMs = 0;
    bool ran = false;
    fw::SetDialogHook([&](fw::CDialog& d, int templateId) {
        if (&d == &dlg) {
            if (ran)
                return;
            ran = true;
            if (useScriptedTransport) {
                dlg.UseTransport(&transport);
                presenter->Clear();
            }
            body(dlg);
            if (!dlg.closed)
                dlg.EndDialog(fw::IDCANCEL);
            return;
        }
        // A handler ends its dialog itself; one without a handler is cancelled.
        auto it = m_handlers.find(templateId);
        if (it != m_handlers.end())
            it->second(d);
        else
            d.EndDialog(fw::IDCANCEL);
    });
    // Blocks until the window ends. The hook refers to locals of this function, so it is cleared
    // before they go.
    dlg.DoModal();
    fw::SetDialogHook({});
    ASSERT_TRUE(ran) << "the main window did not open";
}

void MainWindowHarness::WaitForJobEnd(TestMainDlg& dlg)
{
    // A timeout is a fatal failure, but it returns only from here: the caller's body goes on.
    ASSERT_TRUE(fw::test::WaitUntil([&] {
        return dlg.WorkerCommand != kWorkerRunJob && dlg.Busy == 0 && !dlg.IsTimerRunning(4);
    })) << "the job did not end";
}

void MainWindowHarness::Search(TestMainDlg& dlg)
{
    dlg.StartDeviceSearch();
    WaitForJobEnd(dlg);
}

std::vector<std::string> MainWindowHarness::Boxes() const
{
    std::vector<std::string> out;
    for (const fw::MessageBoxRequest& box : presenter->Boxes())
        out.push_back(box.caption + "|" + box.text);
    return out;
}

int MainWindowHarness::CountBoxes(const std::string& text) const
{
    int n = 0;
    for (const fw::MessageBoxRequest& box : presenter->Boxes())
        n += box.text == text ? 1 : 0;
    return n;
}

std::string Text(fw::CDialog& dlg, int id) { return dlg.GetDlgItemText(id); }

QColor Background(fw::CDialog& dlg, int id)
{
    fw::CRichEdit* field = dlg.GetRichEdit(id);
    return field ? field->GetBackgroundColor() : QColor();
}

bool Enabled(fw::CDialog& dlg, int id) { return dlg.IsDlgItemEnabled(id); }
