// What the main window does when the user acts on it: buttons, Enter in the
// editable fields, the menu and its enable rules, the system menu, Escape.
#include "mainwnd/MainDlg.h"

#include "comm/ChannelDlg.h"
#include "comm/SelectDevice.h"
#include "devdlg/PasswordDlg.h"
#include "framework/EditControls.h"
#include "mainwnd/FieldTable.h"
#include "params/ParamCatalogue.h"
#include "res/ResourceIds.h"

using namespace res::maindlg;

void CMainDlg::MapMessages()
{
    for (const mainwnd::WriteButton& b : mainwnd::kWriteButtons) {
        MapCommand(b.buttonId, [this, b] { WriteParameter(static_cast<uint16_t>(b.param), b.buttonId); });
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

    // Rules evaluated each time their popup opens.
    MapUpdateCommand(res::ID_BREAK_CONNECTION, [this](fw::CCmdUI& ui) { ui.Enable(CanBreakConnection()); });
    MapUpdateCommand(res::ID_STOP_PROCESS,
                     [this](fw::CCmdUI& ui) { ui.Enable(Busy != 0 || PollingPassRuns()); });
    MapUpdateCommand(res::ID_REMOTE_MODEM,
                     [this](fw::CCmdUI& ui) { ui.Enable(DeviceFound == 0 && Busy == 0); });
}

void CMainDlg::KeepTextOnEnter(int fieldId)
{
    // The field inserts the line break after this notification and its
    // filter cuts from the break to the end; with the caret at the end only
    // the break goes, never text after the caret.
    if (fw::CEdit* field = GetEdit(fieldId))
        field->SetSel(-1, -1);
}

// ===== Jobs =====

void CMainDlg::WriteParameter(uint16_t number, int button)
{
    StartJob(kJobList, kCommandWrite, {number}, button);
}

void CMainDlg::SendPassword()
{
    StartJob(kJobList, kCommandWrite, {params::kPassword}, 0);
}

void CMainDlg::ReadOutputModes()
{
    StartJob(kJobList, kCommandRead, {params::kOutputModes}, 0);
}

void CMainDlg::ReadIndication()
{
    StartJob(kJobList, kCommandRead, {params::kIndication}, 0);
}

void CMainDlg::WriteIndication()
{
    StartJob(kJobList, kCommandWrite, {params::kIndication}, 0);
}

void CMainDlg::ReadCalibCoeffs()
{
    StartJob(kJobCalibration, kCommandRead,
             {params::kCalibAdc1, params::kCalibFlow1, params::kCalibAdc2, params::kCalibFlow2}, 0);
}

// ===== Buttons =====

void CMainDlg::OnPasswordCommand()
{
    devdlg::CPasswordDlg dlg(this);
    dlg.SoftwareVersion = GetValueStore().Firmware();
    if (dlg.DoModal() != fw::IDOK)
        return;    // nothing changed, nothing sent
    SetPassword(dlg.PasswordText);
    SendPassword();
}

void CMainDlg::OnPollCurrentCommand()
{
    const bool on = IsDlgButtonChecked(IDC_POLL_CURRENT) == fw::BST_CHECKED;
    PollCurrent = on ? 1 : 0;
    WriteProfileInt(kProductSection, kAutoUpdateCurrentKey, on ? 1 : 0);
}

void CMainDlg::OnCancelCommand()
{
    // Escape reaches here too and must never close the window.
    if (EscapePressed.exchange(0) != 0)
        return;
    OnCancel();    // ends the modal run with the cancel result
}

// ===== Menu =====

void CMainDlg::OnNodeBaseCommand()
{
    // Cancel in the node base leaves the fields as they were.
    if (comm::SelectDevice(*this, this, NodeBaseDir.empty() ? ProgramDir : NodeBaseDir))
        StartDeviceSearch();
}

void CMainDlg::OnChannelCommand()
{
    comm::EditChannelSettings(*this, this);    // its result is not used
}

void CMainDlg::OnStopProcessCommand()
{
    if (Busy)
        StopProcess();
    else
        EndPollingPass();    // a polling pass in progress ends; polling goes on
}

void CMainDlg::OnBreakConnectionCommand()
{
    BreakConnection();
    UpdateControls(false);    // whatever hanging up gave
}

// ===== Keys and the system menu =====

bool CMainDlg::PreTranslateKey(int qtKey, Qt::KeyboardModifiers, bool systemKey)
{
    if (qtKey != Qt::Key_Escape)
        return false;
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

void CMainDlg::OnSysCommand(int id)
{
    if ((id & ~0xF) == res::IDM_ABOUTBOX)
        ShowAbout();
    else
        fw::CDialog::OnSysCommand(id);
}
