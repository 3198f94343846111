// The agreement viewer CAgreementDlg (template 110): the licence agreement
// stored in the program's resources, in a resizable window whose text area
// grows and shrinks with it.
//
// The main window's command "Лицензионное соглашение..." (menu 32791):
//     void CMainDlg::ShowAgreement() { report::RunAgreementDlg(this); }
#pragma once

#include "framework/Dialog.h"

#include <QRect>

#include <optional>
#include <string>

namespace report {

class CAgreementDlg : public fw::CDialog {
public:
    explicit CAgreementDlg(fw::CDialog* parent = nullptr);

    // The text to show (UTF-8, "\r\n" line breaks), set before the run.
    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& Text() const { return m_text; }

protected:
    bool OnInitDialog() override;
    void OnSize(int cx, int cy) override;
    void OnDestroy() override;

private:
    void ApplyLayout();

    std::string m_text;
    // The text area's left and top in the client area, and its distances
    // from the client area's right and bottom edges, taken at opening.
    int m_left = 0, m_top = 0, m_rightGap = 0, m_bottomGap = 0;
    bool m_laidOut = false;
};

// The agreement text resource (168, Windows-1251 with CR LF) as UTF-8,
// ended at a zero byte if it holds one; nothing when the resource is absent.
std::optional<std::string> LoadAgreementText();

// Loads the agreement and shows it modally. A missing resource shows the
// system's text for the error ("Информация", information icon) and no
// viewer. Returns the viewer's result, or -1 when it did not open.
int RunAgreementDlg(fw::CDialog* owner);

}  // namespace report
