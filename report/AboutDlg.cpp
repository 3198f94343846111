/*
 * Puts the build date into the template's label as the dialog opens; the modal run lives on
 * RunAboutDlg's stack.
 */
#include "report/AboutDlg.h"

#include "res/ResourceIds.h"

namespace report {

CAboutDlg::CAboutDlg(fw::CDialog* parent) : fw::CDialog(res::IDD_ABOUT, parent) {}

bool CAboutDlg::OnInitDialog() {
    fw::CDialog::OnInitDialog();
    SetDlgItemText(res::about::IDC_BUILD_DATE, BuildDateText());
    return true;
}

int RunAboutDlg(fw::CDialog* owner) {
    CAboutDlg dlg(owner);
    return dlg.DoModal();
}

}  // namespace report
