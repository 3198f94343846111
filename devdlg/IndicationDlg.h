// CIndicationDlg (template 149): which values the meter's own display shows,
// parameter 39, as a list with a check box per value. "Прочитать" reads the
// parameter again; "Записать" stores the ticked bits, closes the window with
// OK and starts the write.
//
// Wiring in the main window (a member, constructed once with the window):
//
//   devdlg::CIndicationDlg m_indicationDlg{*this, [this] { ReadIndication(); },
//                                          [this] { WriteIndication(); }, this};
//   void CMainDlg::RunIndicationDlg() { m_indicationDlg.DoModal(); }
//   void CMainDlg::ShowIndication() { m_indicationDlg.ShowIndication(); }
//
// While the window is up the engine's IndicationOpen is set, so every read of
// parameter 39 calls the main window's ShowIndication, which rebuilds the
// list here (unsaved ticks are discarded).
#pragma once

#include "framework/Dialog.h"

#include <functional>

class CExchange;

namespace devdlg {

inline constexpr const char* kNothingTicked = "Ни один из элементов не выделен!";

class CIndicationDlg : public fw::CDialog {
public:
    // engine: the value store and the IndicationOpen flag. readIndication /
    // writeIndication: the main window's ReadIndication and WriteIndication
    // (requests 'f' and 'e' for parameter 39; the write takes the value from
    // the value store).
    CIndicationDlg(CExchange& engine, std::function<void()> readIndication,
                   std::function<void()> writeIndication, fw::CDialog* owner = nullptr);

    // Any thread (the engine calls it on its worker): rebuilds the list from
    // parameter 39, one ticked or unticked row per value. Runs on the
    // user-interface thread and does nothing while the window is not up.
    void ShowIndication();

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    void EnsureColumn();
    void OnWrite();

    CExchange& m_engine;
    std::function<void()> m_readIndication;
    std::function<void()> m_writeIndication;
};

}  // namespace devdlg
