/*
 * Cuts the password field back to the firmware's limit at each change, using the SoftwareVersion
 * held at that moment, and copies the text to PasswordText before the base class handles OK.
 */
#include "devdlg/PasswordDlg.h"

#include "devdlg/PasswordRule.h"
#include "res/ResourceIds.h"

namespace devdlg {

using res::password::IDC_PASSWORD;

CPasswordDlg::CPasswordDlg(fw::CDialog* parent) : fw::CDialog(res::IDD_PASSWORD, parent) {
    MapChange(IDC_PASSWORD, [this] { ApplyLengthLimit(); });
}

void CPasswordDlg::ApplyLengthLimit() {
    const auto limit = static_cast<int>(PasswordLengthLimit(SoftwareVersion));
    if (GetDlgItemTextQ(IDC_PASSWORD).size() > limit) ClearFrom(IDC_PASSWORD, limit);
}

void CPasswordDlg::OnOK() {
    PasswordText = GetDlgItemText(IDC_PASSWORD);  // an empty text is accepted
    fw::CDialog::OnOK();
}

}  // namespace devdlg
