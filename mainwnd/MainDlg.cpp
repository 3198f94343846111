// Start-up and shutdown of the main window and the window operations the
// engine calls.
#include "mainwnd/MainDlg.h"

#include "base/Profile.h"
#include "framework/Control.h"
#include "framework/EditControls.h"
#include "framework/MessageBox.h"
#include "framework/Resources.h"
#include "framework/UiThread.h"
#include "mainwnd/FieldTable.h"
#include "mainwnd/StartupRules.h"
#include "res/ResourceIds.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

using namespace res::maindlg;

CMainDlg::CMainDlg() : fw::CDialog(res::IDD_MAIN, nullptr) { MapMessages(); }

CMainDlg::~CMainDlg() {
    // Normally done at window destruction; this covers a run that ended
    // without it, so that the worker never outlives the window operations.
    m_destroying = true;
    if (m_workerStarted) Shutdown();
    fw::SetProfileProblemReport(nullptr);
}

bool CMainDlg::OnInitDialog() {
    fw::CDialog::OnInitDialog();
    m_destroying = false;
    m_readoutShown.reset();  // a new box: its first text is always written

    const std::string about = fw::LoadString(res::IDS_ABOUTBOX);
    if (HasSystemMenu() && !about.empty()) {
        AppendSystemMenuSeparator();
        AppendSystemMenuItem(res::IDM_ABOUTBOX, about);
    }
    SetIcon(res::IDI_MAIN);

    SetupSettingsProblemReport();
    SetupValueFields();
    PlaceActivityLamps();
    ReadPollingSetting();
    LoadWriteButtonPictures();
    AttachOwner();
    StatusTextControl = IDC_STATUS_TEXT;
    SetupReadoutBox();
    FillUnitsList();
    UpdateControls(false);

    SetupExchangeLog();
    SetupWriteJournal();
    InitTransport();
    ReadNetAddressSetting();

    // Only now do the fields announce changes and keys: the filters and the
    // Enter key start working with the known colour as background.
    for (const mainwnd::ValueField& f : mainwnd::kValueFields) {
        if (fw::CRichEdit* field = GetRichEdit(f.fieldId)) {
            field->SetEventMask(field->GetEventMask() | fw::ENM_CHANGE | fw::ENM_KEYEVENTS);
            const mainwnd::Rgb c = mainwnd::kKnownColour;
            field->SetBackgroundColor(QColor(c.r, c.g, c.b));
        }
    }

    StartWorker();
    m_workerStarted = true;
    SetTimer(ID_TIMER_TICK, 500);
    return true;
}

void CMainDlg::OnDestroy() {
    // Stop the job, give the worker 500 ms to leave it, end the worker while
    // serving the calls it sends, then release the transport.
    m_destroying = true;
    if (m_workerStarted) {
        Shutdown();
        m_workerStarted = false;
    }
    fw::CDialog::OnDestroy();
}

void CMainDlg::ReadPollingSetting() {
    const int32_t stored =
        GetProfileInt(kProductSection, kAutoUpdateCurrentKey, mainwnd::kDefaultAutoUpdateCurrent);
    PollCurrent = stored != 0 ? 1 : 0;
    CheckDlgButton(IDC_POLL_CURRENT, PollCurrent ? fw::BST_CHECKED : fw::BST_UNCHECKED);
}

void CMainDlg::ReadNetAddressSetting() {
    const int32_t stored =
        GetProfileInt(kProductSection, kLastNetNumKey, mainwnd::kDefaultLastNetNum);
    GetValueStore().SetNetAddress(mainwnd::NetAddressFromSetting(stored));
}

// ===== Engine window operations =====
// The ones that return nothing are queued for the user-interface thread and
// the worker goes on; the others wait, after everything queued before them.

void CMainDlg::SetControlText(int controlId, const std::string& text) {
    if (controlId == IDC_READOUT) {
        SetReadoutText(text);
        return;
    }
    SetDlgItemText(controlId, text);
    // The engine's status text is hidden: what it says to the user (a write
    // taken, the password's answer) shows under the readout for a while.
    if (controlId == IDC_STATUS_TEXT && !text.empty()) ShowReadoutNote(text);
}

std::string CMainDlg::GetControlText(int controlId) { return GetDlgItemText(controlId); }

void CMainDlg::EnableControl(int controlId, bool enable) { EnableDlgItem(controlId, enable); }

void CMainDlg::StartTimer(int timerId, int periodMs) {
    if (!LampFlashDue(timerId)) return;
    fw::PostToUi(static_cast<fw::CDialog*>(this),
                 [this, timerId, periodMs] { SetTimer(timerId, periodMs); });
}

void CMainDlg::KillTimer(int timerId) {
    fw::PostToUi(static_cast<fw::CDialog*>(this),
                 [this, timerId] { fw::CDialog::KillTimer(timerId); });
}

void CMainDlg::RepaintWindow() {
    fw::PostToUi(static_cast<fw::CDialog*>(this), [this] {
        if (QWidget* w = Window()) w->repaint();
    });
}

int CMainDlg::ShowMessageBox(BoxOwner owner, const std::string& text, const std::string& caption,
                             BoxIcon icon) {
    const unsigned flags =
        fw::MB_OK | (icon == BoxIcon::Error ? fw::MB_ICONERROR : fw::MB_ICONINFORMATION);
    if (owner == BoxOwner::Application) return fw::AfxMessageBox(text, flags);
    return fw::MessageBox(IsWindow() ? this : nullptr, text, caption, flags);
}

void CMainDlg::ProcessPendingCalls() {
    fw::ServeSentCalls();
    // While a command waits for the worker the window keeps painting and
    // running its timers; the user's input waits for the command's end.
    if (!m_destroying) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ===== Settings store =====

int32_t CMainDlg::GetProfileInt(const std::string& section, const std::string& key, int32_t def) {
    return fw::GetProfileInt(section, key, def);
}

void CMainDlg::WriteProfileInt(const std::string& section, const std::string& key, int32_t value) {
    // Failures to write a setting are not reported. A value the file holds
    // already is not written again: each write goes to the disk at once, and
    // the engine writes the network address at every search.
    if (fw::GetProfileString(section, key, "") == std::to_string(value)) return;
    fw::WriteProfileInt(section, key, value);
}

std::string CMainDlg::GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& def) {
    return fw::GetProfileString(section, key, def);
}

void CMainDlg::WriteProfileString(const std::string& section, const std::string& key,
                                  const std::string& value) {
    fw::WriteProfileString(section, key, value);
}
