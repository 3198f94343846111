// "Настройка удаленного модема" (template 109): the initialisation string of
// the modem at the metering site, edited, remembered in the settings store
// ("Settings\RemoteModem" / "RemoteModemInitStr") and, on OK, sent by the
// engine's worker as a one-off connection of type 4.
//
// The main window's command "Настройка удаленного модема..." (menu 32785):
//     void CMainDlg::ConfigureRemoteModem() { comm::RunRemoteModemDlg(*this, this); }
// (user-interface thread). The menu entry's state stays with the main
// window: enabled exactly when DeviceFound is 0 and Busy is 0.
#pragma once

#include "framework/Dialog.h"

#include <string>

class CExchange;
class ISettingsStore;

namespace comm {

inline constexpr const char* kRemoteModemSection = "Settings\\RemoteModem";
inline constexpr const char* kRemoteModemInitKey = "RemoteModemInitStr";
inline constexpr const char* kDefaultRemoteModemInit = "AT&F&R1E0V0&D0X0S0=2S7=120&W";

class CRemoteModemDlg : public fw::CDialog {
public:
    // store: where the string is read at opening and written on OK.
    explicit CRemoteModemDlg(ISettingsStore& store, fw::CDialog* parent = nullptr);

    // The dialog's copy of the string: the stored one from the opening on,
    // the confirmed one after OK.
    std::string InitString;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnDefaultInitString();
    void FilterInitString();

    ISettingsStore& m_store;
};

// Runs the dialog; on OK hands the confirmed string to the engine
// (QueueRemoteModemSetup: the worker programs the modem on its next pass and
// shows the outcome in the status picture). True after OK.
bool RunRemoteModemDlg(CExchange& engine, fw::CDialog* owner);

}  // namespace comm
