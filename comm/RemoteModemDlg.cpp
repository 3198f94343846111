/*
 * Edits one modem string kept in the settings store and passes the confirmed text to the engine.
 * The string goes from store to field at opening, and from field to InitString and back to the
 * store on OK. RunRemoteModemDlg queues InitString only after a confirmed run, so a cancelled one
 * changes neither store nor engine.
 */
#include "comm/RemoteModemDlg.h"

#include "exchange/CExchange.h"
#include "framework/FilterRules.h"
#include "res/ResourceIds.h"

namespace comm {

using namespace res::remotemodem;

CRemoteModemDlg::CRemoteModemDlg(ISettingsStore& store, fw::CDialog* parent)
    : fw::CDialog(res::IDD_REMOTE_MODEM, parent), m_store(store) {
    MapCommand(IDC_DEFAULT_INIT_STRING, [this] { OnDefaultInitString(); });
    MapChange(IDC_INIT_STRING, [this] { FilterInitString(); });
}

bool CRemoteModemDlg::OnInitDialog() {
    fw::CDialog::OnInitDialog();
    InitString =
        m_store.GetProfileString(kRemoteModemSection, kRemoteModemInitKey, kDefaultRemoteModemInit);
    SetDlgItemText(IDC_INIT_STRING, InitString);
    return true;
}

void CRemoteModemDlg::OnDefaultInitString() {
    SetDlgItemText(IDC_INIT_STRING, kDefaultRemoteModemInit);
}

// The settings file holds Windows-1251: a character it cannot hold would
// make the string impossible to remember, so it is refused as it is typed.
void CRemoteModemDlg::FilterInitString() {
    const int offending = fw::FirstNonCp1251(GetDlgItemTextQ(IDC_INIT_STRING));
    // Index 0 is a hit as well, so only a negative result leaves the text alone.
    if (offending >= 0) ClearFrom(IDC_INIT_STRING, offending);
}

void CRemoteModemDlg::OnOK() {
    // Copied before the base class closes the dialog, since RunRemoteModemDlg reads InitString
    // once DoModal returns.
    InitString = GetDlgItemText(IDC_INIT_STRING);
    m_store.WriteProfileString(kRemoteModemSection, kRemoteModemInitKey, InitString);
    fw::CDialog::OnOK();
}

bool RunRemoteModemDlg(CExchange& engine, fw::CDialog* owner) {
    CRemoteModemDlg dlg(engine, owner);
    if (dlg.DoModal() != fw::IDOK) return false;
    engine.QueueRemoteModemSetup(dlg.InitString);
    return true;
}

}  // namespace comm
