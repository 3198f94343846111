#include "devdlg/CalibCoeffDlg.h"

#include "devdlg/CoefficientText.h"
#include "exchange/CExchange.h"
#include "framework/UiThread.h"
#include "res/ResourceIds.h"

#include <utility>

namespace devdlg {

using namespace res::calib;

CCalibCoeffDlg::CCalibCoeffDlg(CExchange& engine, std::function<void()> readCoeffs,
                               fw::CDialog* owner)
    : fw::CDialog(res::IDD_CALIB_COEFF, owner),
      m_engine(engine),
      m_readCoeffs(std::move(readCoeffs)) {
    // The end of the read list fills the fields through ShowCoefficients.
    MapCommand(IDC_READ, [this] {
        if (m_readCoeffs) m_readCoeffs();
    });
}

bool CCalibCoeffDlg::OnInitDialog() {
    // The fields stay empty: values the search read are not shown until the
    // user reads them here.
    const bool focus = fw::CDialog::OnInitDialog();
    // The report's names, also on the pointer's rest.
    for (const auto& [id, name] : {std::pair{IDC_CODE1, "U1"}, std::pair{IDC_FLOW1, "Q1"},
                                   std::pair{IDC_CODE2, "U2"}, std::pair{IDC_FLOW2, "Q2"}})
        SetDlgItemToolTip(id, name);
    m_engine.CalibCoeffOpen = 1;
    return focus;
}

void CCalibCoeffDlg::OnDestroy() {
    m_engine.CalibCoeffOpen = 0;
    fw::CDialog::OnDestroy();
}

void CCalibCoeffDlg::ShowCoefficients() {
    fw::SendToUi([this] {
        if (!IsWindow()) return;
        const params::DeviceValues v = m_engine.GetValueStore().Values();
        SetDlgItemText(IDC_CODE1, ConverterCodeText(v.calibAdc1));
        SetDlgItemText(IDC_FLOW1, CalibrationFlowText(v.calibFlow1));
        SetDlgItemText(IDC_CODE2, ConverterCodeText(v.calibAdc2));
        SetDlgItemText(IDC_FLOW2, CalibrationFlowText(v.calibFlow2));
    });
}

}  // namespace devdlg
