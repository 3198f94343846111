// COutputModesDlg (template 146): the usage modes of the two pulse outputs,
// parameter 48, shown as two drop-down lists and read again on request. It
// only shows and reads: "Записать режимы" stays disabled, and a selection
// the user makes is never read back.
//
// Wiring in the main window (a member, constructed once with the window):
//
//   devdlg::COutputModesDlg m_outputModesDlg{*this, [this] { ReadOutputModes(); }, this};
//   void CMainDlg::RunOutputModesDlg() { m_outputModesDlg.DoModal(); }
//   void CMainDlg::ShowModes() { m_outputModesDlg.ShowModes(); }
//
// While the window is up the engine's OutputModesOpen is set, so every read
// of parameter 48 calls the main window's ShowModes, which refreshes the
// lists here.
#pragma once

#include "framework/Dialog.h"

#include <functional>

class CExchange;

namespace devdlg {

class COutputModesDlg : public fw::CDialog {
public:
    // engine: the value store and the OutputModesOpen flag. readModes: the
    // main window's ReadOutputModes (request 'f' for parameter 48).
    COutputModesDlg(CExchange& engine, std::function<void()> readModes,
                    fw::CDialog* owner = nullptr);

    // Any thread (the engine calls it on its worker): selects in each list
    // the item of its output's mode byte in parameter 48, or no item for a
    // byte that is no mode. Runs on the user-interface thread and does
    // nothing while the window is not up.
    void ShowModes();

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    void FillModeLists();

    CExchange& m_engine;
    std::function<void()> m_readModes;
};

}  // namespace devdlg
