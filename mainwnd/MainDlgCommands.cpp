// What the main window does when the user acts on it: buttons, Enter in the
// editable fields, the menu and its enable rules, the system menu, Escape.
#include "mainwnd/MainDlg.h"

#include "base/Cp1251.h"
#include "comm/ChannelDlg.h"
#include "comm/SelectDevice.h"
#include "devdlg/PasswordDlg.h"
#include "framework/EditControls.h"
#include "framework/MessageBox.h"
#include "mainwnd/DisplayText.h"
#include "mainwnd/FieldTable.h"
#include "nodebase/NetNumberUpdate.h"
#include "nodebase/NodeBaseFile.h"
#include "params/ParamCatalogue.h"
#include "params/ValueConversions.h"
#include "res/ResourceIds.h"

#include "framework/UiThread.h"

#include <cstdio>
#include <utility>

using namespace res::maindlg;

void CMainDlg::MapMessages() {
    for (const mainwnd::WriteButton& b : mainwnd::kWriteButtons) {
        MapCommand(b.buttonId,
                   [this, b] { WriteParameter(static_cast<uint16_t>(b.param), b.buttonId); });
        // Enter writes even when the button is greyed by the error flag.
        MapEnterKey(b.fieldId, [this, b] {
            KeepTextOnEnter(b.fieldId);
            WriteParameter(static_cast<uint16_t>(b.param), b.buttonId);
        });
    }
    for (const mainwnd::ValueField& f : mainwnd::kValueFields)
        if (f.fieldId == IDC_UPPER_LIMIT || f.fieldId == IDC_LOWER_LIMIT)
            MapEnterKey(f.fieldId, [this, id = f.fieldId] { KeepTextOnEnter(id); });
    MapCommand(IDC_OUTPUT_MODES, [this] { RunOutputModesDlg(); });
    MapCommand(IDC_INDICATION, [this] { RunIndicationDlg(); });
    MapCommand(IDC_CALIB_COEFF, [this] { RunCalibCoeffDlg(); });
    MapCommand(IDC_PASSWORD, [this] { OnPasswordCommand(); });
    MapCommand(IDC_POLL_CURRENT, [this] { OnPollCurrentCommand(); });
    MapCommand(IDC_SAVE_REPORT, [this] { SaveConfigReport(); });
    MapCommand(res::ID_HELP, [this] { ShowHelp(); });
    MapCommand(fw::IDCANCEL, [this] { OnCancelCommand(); });

    MapCommand(res::ID_CHANNEL_SETTINGS, [this] { OnChannelCommand(); });
    MapCommand(res::ID_NODE_BASE, [this] { OnNodeBaseCommand(); });
    MapCommand(res::ID_BREAK_CONNECTION, [this] { OnBreakConnectionCommand(); });
    MapCommand(res::ID_STOP_PROCESS, [this] { OnStopProcessCommand(); });
    MapCommand(res::ID_REMOTE_MODEM, [this] { ConfigureRemoteModem(); });
    MapCommand(res::ID_AGREEMENT, [this] { ShowAgreement(); });
    MapCommand(res::ID_APP_ABOUT, [this] { ShowAbout(); });
    MapCommand(res::ID_EXCHANGE_LOG, [this] { OpenExchangeLog(); });
    MapCommand(res::ID_FLOW_TREND, [this] { OpenFlowTrend(); });
    MapCommand(res::ID_SAVE_SET, [this] { OnSaveSetCommand(); });
    MapCommand(res::ID_COMPARE_SET, [this] { OnCompareSetCommand(); });
    MapCommand(res::ID_APPLY_SET, [this] { OnApplySetCommand(); });
    MapCommand(res::ID_WRITE_JOURNAL, [this] { OpenWriteJournal(); });

    // Rules evaluated each time their popup opens.
    MapUpdateCommand(res::ID_BREAK_CONNECTION,
                     [this](fw::CCmdUI& ui) { ui.Enable(CanBreakConnection()); });
    MapUpdateCommand(res::ID_STOP_PROCESS,
                     [this](fw::CCmdUI& ui) { ui.Enable(Busy != 0 || PollingPassRuns()); });
    for (const int id : {res::ID_SAVE_SET, res::ID_COMPARE_SET, res::ID_APPLY_SET})
        MapUpdateCommand(id, [this](fw::CCmdUI& ui) { ui.Enable(DeviceFound == 1); });
    MapUpdateCommand(res::ID_REMOTE_MODEM,
                     [this](fw::CCmdUI& ui) { ui.Enable(DeviceFound == 0 && Busy == 0); });
}

void CMainDlg::KeepTextOnEnter(int fieldId) {
    // The field inserts the line break after this notification and its
    // filter cuts from the break to the end; with the caret at the end only
    // the break goes, never text after the caret.
    if (fw::CEdit* field = GetEdit(fieldId)) field->SetSel(-1, -1);
}

// ===== Jobs =====

void CMainDlg::WriteParameter(uint16_t number, int button) {
    // While a job runs the button stops it; nothing is asked then.
    if (number == params::kNetAddress && Busy == 0 && !ConfirmNetAddressWrite()) return;
    StartJob(kJobList, kCommandWrite, {number}, button);
}

void CMainDlg::SendPassword() { StartJob(kJobList, kCommandWrite, {params::kPassword}, 0); }

void CMainDlg::ReadOutputModes() { StartJob(kJobList, kCommandRead, {params::kOutputModes}, 0); }

void CMainDlg::ReadIndication() { StartJob(kJobList, kCommandRead, {params::kIndication}, 0); }

void CMainDlg::WriteIndication() { StartJob(kJobList, kCommandWrite, {params::kIndication}, 0); }

void CMainDlg::ReadCalibCoeffs() {
    StartJob(kJobCalibration, kCommandRead,
             {params::kCalibAdc1, params::kCalibFlow1, params::kCalibAdc2, params::kCalibFlow2}, 0);
}

// ===== The network address =====

namespace {

std::string Formatted(const char* format, int a, int b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

bool CMainDlg::ConfirmNetAddressWrite() {
    const std::string typed = GetDlgItemText(IDC_NET_ADDRESS);
    if (typed.empty()) return true;  // the write itself asks for an address
    const int current = GetValueStore().NetAddress();
    const int wanted = static_cast<int>(params::TextToInteger(typed));
    if (wanted == current) return true;  // the meter keeps its address: nothing to ask
    const std::string question = Formatted(mainwnd::kChangeNetAddressQuestion, current, wanted);
    if (fw::MessageBox(this, question, std::string(mainwnd::kConfirmCaption),
                       fw::MB_YESNO | fw::MB_ICONQUESTION) == fw::IDYES)
        return true;
    SetDlgItemText(IDC_NET_ADDRESS, std::to_string(current));
    return false;
}

// Worker thread: the question and the file go to the window thread, which
// is where the node base window saves too, so the two saves never overlap.
void CMainDlg::NetAddressAccepted(uint8_t address) {
    const ConnectionTarget target = GetTarget();
    const NetNumberChange change{address, target.TargetNode, target.TargetDevice};
    // Queued, not waited for: the worker goes on with its job meanwhile.
    fw::PostToUi(static_cast<fw::CDialog*>(this),
                 [this, change] { OfferNetNumberForBase(change); });
}

void CMainDlg::OfferNetNumberForBase(const NetNumberChange& change) {
    if (!m_chosenFromBase) return;
    if (m_nodeBaseOpen) {
        m_pendingNetNumber = change;
        return;
    }
    const std::string question = Formatted(mainwnd::kKeepNetAddressQuestion, change.address);
    if (fw::MessageBox(this, question, std::string(mainwnd::kConfirmCaption),
                       fw::MB_YESNO | fw::MB_ICONQUESTION) == fw::IDYES)
        UpdateNodeBaseNetNumber(change);
}

void CMainDlg::UpdateNodeBaseNetNumber(const NetNumberChange& change) {
    const std::string folder = NodeBaseDir.empty() ? ProgramDir : NodeBaseDir;
    const nodebase::NetNumberUpdate update = nodebase::UpdateDeviceNetNumber(
        nodebase::NodeBaseFilePath(folder), change.node, change.device, change.address);
    if (update.found && update.result.outcome == NodeBaseFileResult::Outcome::Saved) {
        // Later writes of the address find this device by its new record,
        // unless another meter has been chosen meanwhile.
        if (GetTarget().TargetDevice != change.device) return;
        CDeviceRecord meter;
        meter.FromBytes(change.device.data());
        meter.SetNetNumber(std::to_string(change.address));
        SetTargetDevice(meter.ToBytes());
        return;
    }
    // Not found in a file that was read: it is not there (or not whole).
    using Outcome = NodeBaseFileResult::Outcome;
    const Outcome outcome = update.result.outcome;
    const bool read =
        outcome == Outcome::Loaded || outcome == Outcome::Damaged || outcome == Outcome::Missing;
    const std::string reason = !update.found && read ? std::string(mainwnd::kDeviceNotInBase)
                                                     : update.result.UserMessage();
    fw::MessageBox(this, reason, std::string("Ошибка"), fw::MB_OK | fw::MB_ICONERROR);
}

// ===== Buttons =====

void CMainDlg::OnPasswordCommand() {
    devdlg::CPasswordDlg dlg(this);
    dlg.SoftwareVersion = GetValueStore().Firmware();
    if (dlg.DoModal() != fw::IDOK) return;  // nothing changed, nothing sent
    SetPassword(dlg.PasswordText);
    SendPassword();
}

void CMainDlg::OnPollCurrentCommand() {
    const bool on = IsDlgButtonChecked(IDC_POLL_CURRENT) == fw::BST_CHECKED;
    // A tick is the user's way to ask again after polling rested on a
    // failure: with a meter found on an open line, polling starts at once.
    if (on && DeviceFound == 1 && !NeedConnect) LinkAlive = 1;
    PollCurrent = on ? 1 : 0;
    WriteProfileInt(kProductSection, kAutoUpdateCurrentKey, on ? 1 : 0);
}

void CMainDlg::OnCancelCommand() {
    // Escape reaches here too and must never close the window.
    if (EscapePressed.exchange(0) != 0) return;
    OnCancel();  // ends the modal run with the cancel result
}

// ===== Menu =====

void CMainDlg::OnNodeBaseCommand() {
    // Cancel in the node base leaves the fields as they were. An address
    // change that came while it was open goes to the file it saved.
    m_nodeBaseOpen = true;
    const bool chosen =
        comm::SelectDevice(*this, this, NodeBaseDir.empty() ? ProgramDir : NodeBaseDir);
    m_nodeBaseOpen = false;
    if (std::optional<NetNumberChange> pending = std::exchange(m_pendingNetNumber, std::nullopt))
        OfferNetNumberForBase(*pending);
    if (!chosen) return;
    m_chosenFromBase = true;
    ShowTargetInTitle();
    StartDeviceSearch();
}

void CMainDlg::ShowTargetInTitle() {
    const ConnectionTarget target = GetTarget();
    CNodeRecord node;
    node.DataFromBytes(target.TargetNode.data());
    CDeviceRecord meter;
    meter.FromBytes(target.TargetDevice.data());
    SetWindowText(
        mainwnd::WindowTitle(fw::DecodeCp1251(node.Name()), fw::DecodeCp1251(meter.Name())));
}

void CMainDlg::OnChannelCommand() {
    comm::EditChannelSettings(*this, this);  // its result is not used
}

void CMainDlg::OnStopProcessCommand() {
    if (Busy)
        StopProcess();
    else
        EndPollingPass();  // a polling pass in progress ends; polling goes on
}

void CMainDlg::OnBreakConnectionCommand() {
    BreakConnection();
    UpdateControls(false);  // whatever hanging up gave
}

// ===== Keys and the system menu =====

bool CMainDlg::PreTranslateKey(int qtKey, Qt::KeyboardModifiers, bool systemKey) {
    if (qtKey != Qt::Key_Escape) return false;
    // The flag tells the cancel command that Escape sent it. The key is
    // taken here and given the dialog's own treatment at once, so the flag
    // never outlives it (a stale flag would swallow the next "Закрыть").
    // With Alt the dialog would not cancel at all.
    if (!systemKey) {
        EscapePressed = 1;
        SendCommand(fw::IDCANCEL);
        EscapePressed = 0;
    }
    return true;
}

void CMainDlg::OnSysCommand(int id) {
    if ((id & ~0xF) == res::IDM_ABOUTBOX)
        ShowAbout();
    else
        fw::CDialog::OnSysCommand(id);
}
