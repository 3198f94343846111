// CPasswordDlg (template 153): the user types the device password, which the
// main window then sends as parameter 176. The dialog does not judge the
// password; it only keeps it to the length the firmware takes.
#pragma once

#include "framework/Dialog.h"

#include <cstdint>
#include <string>

namespace devdlg {

class CPasswordDlg : public fw::CDialog {
public:
    explicit CPasswordDlg(fw::CDialog* parent = nullptr);

    // Set by the caller before the run, from parameter 8.
    int32_t SoftwareVersion = 0;
    // What the user typed, taken when OK is pressed (UTF-8).
    std::string PasswordText;

protected:
    void OnOK() override;

private:
    void ApplyLengthLimit();
};

}  // namespace devdlg
