/*
 * Shows a 16-bit mask as rows with check boxes and turns the ticks back into a mask. Row number,
 * item index and bit number are the same in both directions. Data comes in from the value store
 * through ShowIndication and goes out through IndicationToWrite in OnWrite, followed by the write
 * callback. IndicationOpen is 1 from the end of OnInitDialog until OnDestroy.
 */
#include "devdlg/IndicationDlg.h"

#include "devdlg/IndicationItems.h"
#include "exchange/CExchange.h"
#include "framework/ListControls.h"
#include "framework/MessageBox.h"
#include "framework/UiThread.h"
#include "res/ResourceIds.h"

#include <QString>

#include <utility>

namespace devdlg {

using namespace res::indication;

namespace {

constexpr const char* kColumnHeading = "Название параметра";
constexpr int kColumnWidth = 232;

}  // namespace

CIndicationDlg::CIndicationDlg(CExchange& engine, std::function<void()> readIndication,
                               std::function<void()> writeIndication, fw::CDialog* owner)
    : fw::CDialog(res::IDD_INDICATION, owner),
      m_engine(engine),
      m_readIndication(std::move(readIndication)),
      m_writeIndication(std::move(writeIndication)) {
    // The answer rebuilds the list through ShowIndication; the window stays up.
    MapCommand(IDC_READ, [this] {
        if (m_readIndication) m_readIndication();
    });
    MapCommand(IDC_WRITE, [this] { OnWrite(); });
}

bool CIndicationDlg::OnInitDialog() {
    const bool focus = fw::CDialog::OnInitDialog();
    ShowIndication();
    m_engine.IndicationOpen = 1;
    return focus;
}

void CIndicationDlg::OnDestroy() {
    m_engine.IndicationOpen = 0;
    fw::CDialog::OnDestroy();
}

void CIndicationDlg::EnsureColumn() {
    fw::CListCtrl* list = GetListCtrl(IDC_LIST);
    // ShowIndication comes here on each rebuild, so an existing column means the list is already
    // set up; without the test a rebuild could add the column again.
    if (!list || list->GetColumnCount() > 0) return;
    list->InsertColumn(0, QString::fromUtf8(kColumnHeading), fw::LVCFMT_LEFT, kColumnWidth);
    list->SetExtendedStyle(fw::LVS_EX_GRIDLINES | fw::LVS_EX_CHECKBOXES | fw::LVS_EX_FULLROWSELECT);
}

void CIndicationDlg::ShowIndication() {
    fw::SendToUi([this] {
        if (!IsWindow()) return;
        fw::CListCtrl* list = GetListCtrl(IDC_LIST);
        if (!list) return;
        list->DeleteAllItems();
        EnsureColumn();
        // Copied once, so all the ticks come from the same reading. With bits 5, rows 0 and 2 are
        // ticked and the others are not.
        const uint16_t bits = m_engine.GetValueStore().Values().indication;
        for (std::size_t item = 0; item < kIndicationItems.size(); ++item) {
            const int row = list->InsertItem(static_cast<int>(item), kIndicationItems[item]);
            list->SetCheck(row, IndicationItemShown(bits, item));
        }
    });
}

void CIndicationDlg::OnWrite() {
    fw::CListCtrl* list = GetListCtrl(IDC_LIST);
    if (!list) return;
    std::array<bool, kIndicationItems.size()> ticked{};
    bool any = false;
    for (std::size_t item = 0; item < ticked.size(); ++item) {
        // Relies on ShowIndication having inserted the rows in item order.
        ticked[item] = list->GetCheck(static_cast<int>(item));
        any = any || ticked[item];
    }
    // An empty selection is refused before anything changes: the value store
    // keeps the meter's last known composition (the report shows it). A
    // chosen one enters the store only when its write request is built.
    if (!any) {
        fw::MessageBox(this, kNothingTicked, "Информация", fw::MB_OK | fw::MB_ICONINFORMATION);
        return;
    }
    // Ticks on items 0 and 3 give 1 | 8 = 9. The mask is set ahead of the callback, which receives
    // no arguments and so cannot be handed it directly.
    m_engine.IndicationToWrite = IndicationBits(ticked);
    EndDialog(fw::IDOK);
    if (m_writeIndication) m_writeIndication();
}

}  // namespace devdlg
