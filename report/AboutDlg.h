// The About box (template 100): the program's version and build date.
//
// The main window's system-menu command "&About TALVIK..." (16):
//     void CMainDlg::ShowAbout() { report::RunAboutDlg(this); }
#pragma once

#include "framework/Dialog.h"

#include <string>

namespace report {

// The date the program was built, as "Apr 21 2011" (a day below 10 is
// padded with a blank: "Apr  1 2011"). Generated at each build
// (report/BuildDate.cmake).
std::string BuildDateText();

class CAboutDlg : public fw::CDialog {
public:
    explicit CAboutDlg(fw::CDialog* parent = nullptr);

protected:
    bool OnInitDialog() override;
};

// Runs the box modally; it closes with OK, Escape or the close box.
int RunAboutDlg(fw::CDialog* owner);

}  // namespace report
