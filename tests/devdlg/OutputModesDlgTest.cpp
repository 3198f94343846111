// The output usage modes window inside the real main window, with the engine
// on the scripted meter.
#include "tests/devdlg/SettingsWindows.h"

#include "exchange/EngineTexts.h"
#include "framework/ListControls.h"
#include "framework/testing/TestDriver.h"
#include "res/ListItems.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

#include <string>

using namespace res::outmodes;
using test_support::U16Bytes;

namespace {

using OutputModesDlg = SettingsWindowTest;

// The index of the chosen item, or -1 when none is chosen.
int Selected(fw::CDialog& d, int id) { return d.GetComboBox(id)->GetCurSel(); }
std::string SelectedText(fw::CDialog& d, int id) { return d.GetDlgItemText(id); }

TEST_F(OutputModesDlg, OpeningShowsTheModesTheSearchRead) {
    h.meter.SetValue(48, U16Bytes(0x0810));  // F1 byte 16, F2 byte 8
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);
        const std::size_t mark = h.Mark();
        const int result = Open(h, main, kOutputModesWindow, [&](fw::CDialog& d) {
            EXPECT_EQ(d.GetWindowTextQ().toStdString(), "Режимы использования выходов");
            EXPECT_EQ(SelectedText(d, IDC_F1_MODE), "Индикатор ошибки измерений");
            EXPECT_EQ(SelectedText(d, IDC_F2_MODE), "Компаратор превышения порога");
            EXPECT_FALSE(d.IsDlgItemEnabled(IDC_WRITE));
            // Click returns false for the disabled button, so the press does not reach the window.
            EXPECT_FALSE(fw::test::Click(d, IDC_WRITE));
            EXPECT_EQ(main.OutputModesOpen, 1);
            EXPECT_TRUE(fw::test::Click(d, IDC_CLOSE));
        });
        EXPECT_EQ(result, fw::IDOK);
        EXPECT_EQ(main.OutputModesOpen, 0);
        // The search ran before the mark, so the modes shown came from the value store and not
        // from a new request.
        EXPECT_TRUE(h.BodiesSince(mark).empty()) << "opening reads nothing";
    });
}

TEST_F(OutputModesDlg, BothListsHoldTheNineModesInOrder) {
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);  // the button needs a found device
        Open(h, main, kOutputModesWindow, [&](fw::CDialog& d) {
            for (int id : {IDC_F1_MODE, IDC_F2_MODE}) {
                // The item texts come from the resource table, so this pins the order against the
                // same source for both lists.
                const auto& expected = res::InitialListItems(res::IDD_OUTPUT_MODES, id);
                fw::CComboBox* list = d.GetComboBox(id);
                ASSERT_EQ(list->GetCount(), 9);
                // Both counts are asserted before the loop, which indexes expected from 0 to 8.
                ASSERT_EQ(expected.size(), 9u);
                for (int i = 0; i < 9; ++i)
                    EXPECT_EQ(list->GetLBText(i), expected[static_cast<std::size_t>(i)])
                        << id << " " << i;
            }
            d.EndDialog(fw::IDOK);
        });
        // A second opening does not add the items again.
        Open(h, main, kOutputModesWindow, [&](fw::CDialog& d) {
            EXPECT_EQ(d.GetComboBox(IDC_F1_MODE)->GetCount(), 9);
            d.EndDialog(fw::IDOK);
        });
    });
}

// Each mode byte, in the low byte for F1 and in the high byte for F2.
TEST_F(OutputModesDlg, EachModeByteSelectsItsItemOrNone) {
    struct Case {
        uint8_t code;
        // The position in the list; -1 means the byte matches no mode and nothing is selected.
        int item;
    };
    // Codes and positions run apart after 2: code 4 is item 3 and code 16 is item 8. The bytes
    // marked -1 lie in the gaps (3, 5, 12) or above the last code (17, 255).
    const Case cases[] = {{0, 0},  {1, 1},  {2, 2},  {4, 3},  {8, 4},   {9, 5},   {10, 6},
                          {11, 7}, {16, 8}, {3, -1}, {5, -1}, {12, -1}, {17, -1}, {255, -1}};
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);  // the button needs a found device
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.code));
            // The other output holds a valid mode, so each byte is judged alone.
            main.GetValueStore().SetOutputModes(static_cast<uint16_t>(0x0200 | c.code));
            Open(h, main, kOutputModesWindow, [&](fw::CDialog& d) {
                EXPECT_EQ(Selected(d, IDC_F1_MODE), c.item);
                EXPECT_EQ(Selected(d, IDC_F2_MODE), 2);
                d.EndDialog(fw::IDOK);
            });
            // The same byte moves to the high half: code 16 gives 0x1004, so F2 gets item 8 and
            // F1, with byte 4, item 3.
            main.GetValueStore().SetOutputModes(static_cast<uint16_t>((c.code << 8) | 0x04));
            Open(h, main, kOutputModesWindow, [&](fw::CDialog& d) {
                EXPECT_EQ(Selected(d, IDC_F1_MODE), 3);
                EXPECT_EQ(Selected(d, IDC_F2_MODE), c.item);
                if (c.item < 0) {
                    // With no selection the text is empty too, so an unknown byte does not leave
                    // an earlier mode's name on display.
                    EXPECT_EQ(SelectedText(d, IDC_F2_MODE), "");
                }
                d.EndDialog(fw::IDOK);
            });
        }
    });
}

// The new value has one known and one unknown byte, so a single read must both change one list and
// clear the other.
TEST_F(OutputModesDlg, ReadingAgainRefreshesTheListsAndKeepsTheWindowOpen) {
    h.meter.SetValue(48, U16Bytes(0x0201));
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);
        Open(h, main, kOutputModesWindow, [&](fw::CDialog& d) {
            EXPECT_EQ(Selected(d, IDC_F1_MODE), 1);
            EXPECT_EQ(Selected(d, IDC_F2_MODE), 2);
            // The user's own choice is not read back; a read replaces it.
            fw::test::SelectComboItem(d, IDC_F1_MODE, 7);
            h.meter.SetValue(48, U16Bytes(0x0B03));  // F1 byte 3 (no mode), F2 byte 11
            // Taken after the window is up and the choice is made, so the one request expected
            // below belongs to the read button.
            const std::size_t mark = h.Mark();
            ASSERT_TRUE(fw::test::Click(d, IDC_READ));
            h.WaitForJobEnd(main);
            EXPECT_EQ(h.BodiesSince(mark), (std::vector<std::vector<uint8_t>>{ReadBody(48, 2)}));
            EXPECT_TRUE(d.IsWindow());
            // Byte 3 is no mode, so the user's item 7 is cleared rather than kept.
            EXPECT_EQ(Selected(d, IDC_F1_MODE), -1);
            EXPECT_EQ(SelectedText(d, IDC_F2_MODE), "Компаратор зоны нечувст.");
            EXPECT_FALSE(d.IsDlgItemEnabled(IDC_WRITE)) << "a read does not enable the write";
            // The store keeps the raw value, including the byte that no list item stands for.
            EXPECT_EQ(main.GetValueStore().Values().outputModes, 0x0B03);
            d.EndDialog(fw::IDOK);
        });
        EXPECT_TRUE(h.presenter->Boxes().empty());
        EXPECT_TRUE(h.WritesOf(48).empty()) << "the modes are never written";
    });
}

// The error is set once the window is open, so the search has already filled the lists from
// 0x0810: byte 16 is item 8 and byte 8 is item 4. The failed read must change neither.
TEST_F(OutputModesDlg, AFailedReadIsReportedAndTheListsKeepTheirSelection) {
    h.meter.SetValue(48, U16Bytes(0x0810));
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);
        Open(h, main, kOutputModesWindow, [&](fw::CDialog& d) {
            h.meter.SetError(48, 2);
            ASSERT_TRUE(fw::test::Click(d, IDC_READ));
            // The error box appears during the job, so the count is looked at after its end.
            h.WaitForJobEnd(main);
            ASSERT_EQ(h.presenter->BoxCount(), 1u);
            EXPECT_EQ(h.presenter->LastBox()->text, engine_text::kErrorCode2);
            EXPECT_TRUE(d.IsWindow());
            EXPECT_EQ(Selected(d, IDC_F1_MODE), 8);
            EXPECT_EQ(Selected(d, IDC_F2_MODE), 4);
            d.EndDialog(fw::IDOK);
        });
    });
}

}  // namespace
