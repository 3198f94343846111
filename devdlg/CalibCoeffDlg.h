// CCalibCoeffDlg (template 162): the meter's two-point calibration,
// parameters 9 to 12, shown in four read-only fields. The fields stay empty
// until "Прочитать" has read all four values; the window cannot change them.
//
// Wiring in the main window (a member, constructed once with the window):
//
//   devdlg::CCalibCoeffDlg m_calibCoeffDlg{*this, [this] { ReadCalibCoeffs(); }, this};
//   void CMainDlg::RunCalibCoeffDlg() { m_calibCoeffDlg.DoModal(); }
//   void CMainDlg::ShowCoefficients() { m_calibCoeffDlg.ShowCoefficients(); }
//
// While the window is up the engine's CalibCoeffOpen is set, so a read list
// of JobKind 5 that ends with success calls the main window's
// ShowCoefficients, which fills the fields here.
#pragma once

#include "framework/Dialog.h"

#include <functional>

class CExchange;

namespace devdlg {

class CCalibCoeffDlg : public fw::CDialog {
public:
    // engine: the value store and the CalibCoeffOpen flag. readCoeffs: the
    // main window's ReadCalibCoeffs (requests 'f' for 9, 10, 11, 12, JobKind 5).
    CCalibCoeffDlg(CExchange& engine, std::function<void()> readCoeffs,
                   fw::CDialog* owner = nullptr);

    // Any thread (the engine calls it on its worker): fills the four fields
    // from parameters 9 to 12. Runs on the user-interface thread and does
    // nothing while the window is not up.
    void ShowCoefficients();

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    CExchange& m_engine;
    std::function<void()> m_readCoeffs;
};

}  // namespace devdlg
