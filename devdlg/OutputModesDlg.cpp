/*
 * Shows the two mode bytes of one 16-bit word as selections in two drop-down lists. The read
 * button only starts a request; the lists change when ShowModes takes the word from the value
 * store. No selection is passed back to the engine.
 */
#include "devdlg/OutputModesDlg.h"

#include "devdlg/OutputModeTable.h"
#include "exchange/CExchange.h"
#include "framework/ListControls.h"
#include "framework/UiThread.h"
#include "res/ListItems.h"
#include "res/ResourceIds.h"

#include <QString>

#include <utility>

namespace devdlg {

using namespace res::outmodes;

COutputModesDlg::COutputModesDlg(CExchange& engine, std::function<void()> readModes,
                                 fw::CDialog* owner)
    : fw::CDialog(res::IDD_OUTPUT_MODES, owner),
      m_engine(engine),
      m_readModes(std::move(readModes)) {
    // The answer refreshes the lists through ShowModes; the window stays up.
    MapCommand(IDC_READ, [this] {
        if (m_readModes) m_readModes();
    });
}

bool COutputModesDlg::OnInitDialog() {
    const bool focus = fw::CDialog::OnInitDialog();
    // The lists need their entries before ShowModes selects one by index.
    FillModeLists();
    ShowModes();
    EnableDlgItem(IDC_WRITE, false);  // this program does not write the modes
    m_engine.OutputModesOpen = 1;
    return focus;
}

void COutputModesDlg::OnDestroy() {
    m_engine.OutputModesOpen = 0;
    fw::CDialog::OnDestroy();
}

void COutputModesDlg::FillModeLists() {
    for (int id : {IDC_F1_MODE, IDC_F2_MODE}) {
        fw::CComboBox* list = GetComboBox(id);
        // A list that already has entries is skipped, so a repeated call does not double them.
        if (!list || list->GetCount() > 0) continue;
        for (const std::string& item : res::InitialListItems(res::IDD_OUTPUT_MODES, id))
            list->AddString(QString::fromStdString(item));
    }
}

void COutputModesDlg::ShowModes() {
    fw::SendToUi([this] {
        // Tested on the user-interface thread, because the window may close before this work gets
        // its turn.
        if (!IsWindow()) return;
        const uint16_t modes = m_engine.GetValueStore().Values().outputModes;
        const std::pair<int, uint8_t> shown[] = {{IDC_F1_MODE, OutputF1Mode(modes)},
                                                 {IDC_F2_MODE, OutputF2Mode(modes)}};
        // For modes 0x0A04, F1 has code 4 and selects item 3, F2 has code 10 and selects item 6. A
        // code outside the table, such as 3, gives -1, the index for no selection.
        for (const auto& [id, code] : shown)
            if (fw::CComboBox* list = GetComboBox(id))
                list->SetCurSel(OutputModeItem(code).value_or(-1));
    });
}

}  // namespace devdlg
