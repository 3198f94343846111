// What the main window does when the user acts on it: buttons, Enter in the
// editable fields, the menu and its enable rules, the system menu, Escape.
#include "mainwnd/MainDlg.h"

#include "devdlg/PasswordDlg.h"
#include "mainwnd/FieldTable.h"
#include "nodebase/ChooseDevice.h"
#include "res/ResourceIds.h"

using namespace res::maindlg;

void CMainDlg::MapMessages()
{
    for (const mainwnd::WriteButton& b : mainwnd::kWriteButtons) {
        const auto write = [this, b] { WriteParameter(static_cast<uint16_t>(b.param), b.buttonId); };
        MapCommand(b.buttonId, write);
        // Enter writes even when the button is greyed by the error flag.
        MapEnterKey(b.fieldId, write);
    }
    MapCommand(IDC_OUTPUT_MODES, [this] { RunOutputModesDlg(); });
    MapCommand(IDC_INDICATION, [this] { RunIndicationDlg(); });
    MapCommand(IDC_CALIB_COEFF, [this] { RunCalibCoeffDlg(); });
    MapCommand(IDC_PASSWORD, [this] { OnPasswordCommand(); });
    MapCommand(IDC_POLL_CURRENT, [this] { OnPollCurrentCommand(); });
    MapCommand(IDC_SAVE_REPORT, [this] { SaveConfigReport(); });
    MapCommand(res::ID_HELP, [this] { ShowHelp(); });
    MapCommand(fw::IDCANCEL, [this] { OnCancelCommand(); });

    MapCommand(res::ID_CHANNEL_SETTINGS, [this] { EditChannelSettings(); });
    MapCommand(res::ID_NODE_BASE, [this] { OnNodeBaseCommand(); });
    MapCommand(res::ID_BREAK_CONNECTION, [this] { OnBreakConnectionCommand(); });
    MapCommand(res::ID_STOP_PROCESS, [this] { OnStopProcessCommand(); });
    MapCommand(res::ID_REMOTE_MODEM, [this] { ConfigureRemoteModem(); });
    MapCommand(res::ID_AGREEMENT, [this] { ShowAgreement(); });

    // Rules evaluated each time their popup opens.
    MapUpdateCommand(res::ID_BREAK_CONNECTION, [this](fw::CCmdUI& ui) { ui.Enable(CanBreakConnection()); });
    MapUpdateCommand(res::ID_STOP_PROCESS, [this](fw::CCmdUI& ui) { ui.Enable(Busy != 0); });
    MapUpdateCommand(res::ID_REMOTE_MODEM,
                     [this](fw::CCmdUI& ui) { ui.Enable(DeviceFound == 0 && Busy == 0); });
}

// ===== Jobs =====

void CMainDlg::WriteParameter(uint16_t number, int button)
{
    StartJob(kJobList, kCommandWrite, {number}, button);
}

void CMainDlg::SendPassword()
{
    StartJob(kJobList, kCommandWrite, {176}, 0);
}

void CMainDlg::ReadOutputModes()
{
    StartJob(kJobList, kCommandRead, {48}, 0);
}

void CMainDlg::ReadIndication()
{
    StartJob(kJobList, kCommandRead, {39}, 0);
}

void CMainDlg::WriteIndication()
{
    StartJob(kJobList, kCommandWrite, {39}, 0);
}

void CMainDlg::ReadCalibCoeffs()
{
    StartJob(kJobCalibration, kCommandRead, {9, 10, 11, 12}, 0);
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
    EndDialog(fw::IDCANCEL);
}

// ===== Menu =====

bool CMainDlg::SelectDevice()
{
    NeedConnect = true;    // whatever the choice, the next search opens the line anew
    CNodeRecord node;
    CDeviceRecord device;
    if (!ChooseDevice(this, ProgramDir, node, device))
        return false;
    ApplyChosenDevice(node.DataToBytes().data(), device.ToBytes().data());
    return true;
}

void CMainDlg::OnNodeBaseCommand()
{
    // Cancel in the node base leaves the fields as they were.
    if (SelectDevice())
        StartDeviceSearch();
}

void CMainDlg::OnStopProcessCommand()
{
    if (Busy)
        StopProcess();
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
