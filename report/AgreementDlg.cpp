/*
 * Loads the licence text from the resources and shows it in a text control that follows the
 * window's size. RunAgreementDlg loads first and opens no dialog without a text; OnInitDialog then
 * measures the template's margins, and ApplyLayout reapplies them on a resize. m_laidOut is true
 * only between that measuring and OnDestroy.
 */
#include "report/AgreementDlg.h"

#include "base/Cp1251.h"
#include "framework/Control.h"
#include "framework/Resources.h"
#include "report/SystemMessage.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace report {

using res::agreement::IDC_TEXT;

CAgreementDlg::CAgreementDlg(fw::CDialog* parent) : fw::CDialog(res::IDD_AGREEMENT, parent) {}

bool CAgreementDlg::OnInitDialog() {
    fw::CDialog::OnInitDialog();
    if (fw::CControl* text = GetDlgItem(IDC_TEXT)) {
        const QRect area = text->GetWindowRect();
        const QRect client = GetClientRect();
        // With a client width of 300 and the text at left 10, width 280, the right gap is 10; at a
        // client width of 400 the text becomes 380 wide.
        m_left = area.left();
        m_top = area.top();
        m_rightGap = client.width() - (area.left() + area.width());
        m_bottomGap = client.height() - (area.top() + area.height());
        m_laidOut = true;
    }
    ApplyLayout();
    SetDlgItemText(IDC_TEXT, m_text);
    return true;
}

void CAgreementDlg::OnSize(int, int) { ApplyLayout(); }

void CAgreementDlg::OnDestroy() { m_laidOut = false; }

void CAgreementDlg::ApplyLayout() {
    fw::CControl* text = GetDlgItem(IDC_TEXT);
    if (!m_laidOut || !text) return;
    const QRect client = GetClientRect();
    const int right = client.width() - m_rightGap;
    const int bottom = client.height() - m_bottomGap;
    // A window smaller than the margins gives a zero size, not a negative one.
    text->MoveWindow(m_left, m_top, std::max(0, right - m_left), std::max(0, bottom - m_top));
    Invalidate();
}

std::optional<std::string> LoadAgreementText() {
    const QByteArray bytes = fw::LoadTextResource(res::IDT_AGREEMENT);
    if (bytes.isEmpty()) return std::nullopt;
    // strnlen stops at the array's size, so a text without a zero byte is not read past its end.
    const std::size_t length = strnlen(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return fw::DecodeCp1251(std::string_view(bytes.constData(), length));
}

int RunAgreementDlg(fw::CDialog* owner) {
    const std::optional<std::string> text = LoadAgreementText();
    if (!text) {
        ShowSystemError(owner, ENOENT);
        return -1;
    }
    CAgreementDlg dlg(owner);
    dlg.SetText(*text);
    return dlg.DoModal();
}

}  // namespace report
