// The indication composition window inside the real main window, with the
// engine on the scripted meter.
#include "tests/devdlg/SettingsWindowHarness.h"

#include "devdlg/IndicationItems.h"
#include "exchange/EngineTexts.h"
#include "framework/ListControls.h"
#include "framework/TestDriver.h"
#include "res/ResourceIds.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace res::indication;
using test_support::U16Bytes;

namespace {

// The ticks of the list, item by item.
std::vector<bool> Ticks(fw::CDialog& d)
{
    std::vector<bool> ticks;
    fw::CListCtrl* list = d.GetListCtrl(IDC_LIST);
    for (int i = 0; i < list->GetItemCount(); ++i)
        ticks.push_back(list->GetCheck(i));
    return ticks;
}

uint16_t StoredIndication(SettingsMainDlg& main) { return main.GetValueStore().Values().indication; }

TEST(IndicationDlg, OpeningShowsTheFiveValuesWithTheBitsOfTheParameter)
{
    SettingsWindowHarness h;
    h.meter.SetValue(39, U16Bytes(0x0013));
    h.Run([&](SettingsMainDlg& main) {
        h.Search(main);
        const std::size_t mark = h.Mark();
        h.RunModal(main.indication, [&](fw::CDialog& d) {
            EXPECT_EQ(d.GetWindowTextQ().toStdString(), "Состав индицируемых параметров");
            fw::CListCtrl* list = d.GetListCtrl(IDC_LIST);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetColumnCount(), 1);
            EXPECT_EQ(list->GetColumnHeading(0), QString::fromUtf8("Название параметра"));
            EXPECT_EQ(list->GetColumnWidth(0), 232);
            const unsigned styles = fw::LVS_EX_GRIDLINES | fw::LVS_EX_CHECKBOXES | fw::LVS_EX_FULLROWSELECT;
            EXPECT_EQ(list->GetExtendedStyle() & styles, styles);
            const char* names[] = {"Текущий расход (м^3/ч)", "Интеграл V+", "Интеграл V-", "Интеграл V",
                                   "Время наработки (ч)"};
            ASSERT_EQ(list->GetItemCount(), 5);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(list->GetItemTextQ(i, 0), QString::fromUtf8(names[i])) << i;
            EXPECT_EQ(Ticks(d), (std::vector<bool>{true, true, false, false, true}));
            EXPECT_EQ(main.IndicationOpen, 1);
            fw::test::Click(d, IDC_CLOSE);
        });
        EXPECT_EQ(main.IndicationOpen, 0);
        EXPECT_TRUE(h.BodiesSince(mark).empty()) << "opening and closing send nothing";
    });
}

// Bits above the five items are not shown and a following write sends the
// shown bits alone.
TEST(IndicationDlg, BitsAboveTheItemsAreDroppedByTheWrite)
{
    SettingsWindowHarness h;
    h.meter.SetValue(39, U16Bytes(0xFFE5));
    h.Run([&](SettingsMainDlg& main) {
        h.Search(main);
        const std::size_t mark = h.Mark();
        const int result = h.RunModal(main.indication, [&](fw::CDialog& d) {
            EXPECT_EQ(Ticks(d), (std::vector<bool>{true, false, true, false, false}));
            ASSERT_TRUE(fw::test::Click(d, IDC_WRITE));
        });
        EXPECT_EQ(result, fw::IDOK);
        h.WaitForJobEnd(main);
        ASSERT_EQ(h.WritesOf(39).size(), 1u);
        EXPECT_EQ(h.WritesOf(39)[0], U16Bytes(0x0005));
        const auto bodies = h.BodiesSince(mark);
        ASSERT_FALSE(bodies.empty());
        EXPECT_EQ(bodies.back(), WriteBody(39, U16Bytes(0x0005)));
        EXPECT_EQ(StoredIndication(main), 0x0005);
        EXPECT_TRUE(h.presenter->Boxes().empty());
    });
}

TEST(IndicationDlg, TickedItemsAreWrittenAndTheWindowCloses)
{
    SettingsWindowHarness h;
    h.meter.SetValue(39, U16Bytes(0x0000));
    h.Run([&](SettingsMainDlg& main) {
        h.Search(main);
        const std::size_t mark = h.Mark();
        const int result = h.RunModal(main.indication, [&](fw::CDialog& d) {
            EXPECT_EQ(Ticks(d), std::vector<bool>(5, false));
            ASSERT_TRUE(fw::test::ToggleListCheck(d, IDC_LIST, 1));
            ASSERT_TRUE(fw::test::ToggleListCheck(d, IDC_LIST, 3));
            ASSERT_TRUE(fw::test::Click(d, IDC_WRITE));
        });
        EXPECT_EQ(result, fw::IDOK);
        EXPECT_EQ(main.IndicationOpen, 0);
        h.WaitForJobEnd(main);
        // Firmware 21: the time stamp goes first, then the composition.
        const auto bodies = h.BodiesSince(mark);
        ASSERT_EQ(bodies.size(), 2u);
        EXPECT_EQ(bodies[0][0], 'e');
        EXPECT_EQ(bodies[0][2], 179);
        EXPECT_EQ(bodies[1], WriteBody(39, U16Bytes(0x000A)));
        EXPECT_EQ(h.meter.Value(39), U16Bytes(0x000A));
        EXPECT_EQ(StoredIndication(main), 0x000A);
    });
}

TEST(IndicationDlg, ReadingAgainRebuildsTheListAndDiscardsUnsavedTicks)
{
    SettingsWindowHarness h;
    h.meter.SetValue(39, U16Bytes(0x0001));
    h.Run([&](SettingsMainDlg& main) {
        h.Search(main);
        h.RunModal(main.indication, [&](fw::CDialog& d) {
            fw::test::ToggleListCheck(d, IDC_LIST, 2);
            EXPECT_EQ(Ticks(d), (std::vector<bool>{true, false, true, false, false}));
            h.meter.SetValue(39, U16Bytes(0x0018));
            for (int read = 0; read < 2; ++read) {
                SCOPED_TRACE(read);
                const std::size_t mark = h.Mark();
                ASSERT_TRUE(fw::test::Click(d, IDC_READ));
                h.WaitForJobEnd(main);
                EXPECT_EQ(h.BodiesSince(mark), (std::vector<std::vector<uint8_t>>{ReadBody(39, 2)}));
                EXPECT_TRUE(d.IsWindow());
                EXPECT_EQ(d.GetListCtrl(IDC_LIST)->GetColumnCount(), 1);
                EXPECT_EQ(d.GetListCtrl(IDC_LIST)->GetItemCount(), 5);
                EXPECT_EQ(Ticks(d), (std::vector<bool>{false, false, false, true, true}));
            }
            d.EndDialog(fw::IDOK);
        });
        EXPECT_TRUE(h.presenter->Boxes().empty());
        EXPECT_TRUE(h.WritesOf(39).empty());
    });
}

// With nothing ticked the window says so and stays; nothing is sent and the
// value store keeps the meter's composition.
TEST(IndicationDlg, AnEmptySelectionIsRefusedWithAMessage)
{
    SettingsWindowHarness h;
    h.meter.SetValue(39, U16Bytes(0x0013));
    h.Run([&](SettingsMainDlg& main) {
        h.Search(main);
        const std::size_t mark = h.Mark();
        h.RunModal(main.indication, [&](fw::CDialog& d) {
            for (int i : {0, 1, 4})
                fw::test::ToggleListCheck(d, IDC_LIST, i);
            ASSERT_TRUE(fw::test::Click(d, IDC_WRITE));
            fw::test::ProcessEvents();
            ASSERT_EQ(h.presenter->BoxCount(), 1u);
            const fw::MessageBoxRequest box = *h.presenter->LastBox();
            EXPECT_EQ(box.text, "Ни один из элементов не выделен!");
            EXPECT_EQ(box.caption, "Информация");
            EXPECT_EQ(box.Icon(), fw::MB_ICONINFORMATION);
            EXPECT_EQ(box.ownerTemplateId, res::IDD_INDICATION);
            EXPECT_TRUE(IsUp(d)) << "the window stays open";
            EXPECT_EQ(main.IndicationOpen, 1);
            EXPECT_EQ(main.WorkerCommand, kWorkerIdle);
            // The user ticks an item after all: that one is written.
            fw::test::ToggleListCheck(d, IDC_LIST, 4);
            ASSERT_TRUE(fw::test::Click(d, IDC_WRITE));
        });
        h.WaitForJobEnd(main);
        ASSERT_EQ(h.WritesOf(39).size(), 1u);
        EXPECT_EQ(h.WritesOf(39)[0], U16Bytes(0x0010));
        EXPECT_EQ(h.BodiesSince(mark).size(), 2u) << "time stamp and one write";
    });
}

TEST(IndicationDlg, AnEmptySelectionLeavesTheStoredCompositionAlone)
{
    SettingsWindowHarness h;
    h.meter.SetValue(39, U16Bytes(0x0013));
    h.Run([&](SettingsMainDlg& main) {
        h.Search(main);
        h.RunModal(main.indication, [&](fw::CDialog& d) {
            for (int i : {0, 1, 4})
                fw::test::ToggleListCheck(d, IDC_LIST, i);
            fw::test::Click(d, IDC_WRITE);
            fw::test::Click(d, IDC_CLOSE);
        });
        EXPECT_EQ(StoredIndication(main), 0x0013);
        EXPECT_TRUE(h.WritesOf(39).empty());
    });
}

TEST(IndicationDlg, AFailedWriteIsReportedByTheEngineAfterTheWindowClosed)
{
    SettingsWindowHarness h;
    h.Run([&](SettingsMainDlg& main) {
        h.Search(main);
        h.meter.SetError(39, 5);
        const int result = h.RunModal(main.indication, [&](fw::CDialog& d) {
            ASSERT_TRUE(fw::test::Click(d, IDC_WRITE));   // the search's 0x15 is still ticked
        });
        EXPECT_EQ(result, fw::IDOK);
        h.WaitForJobEnd(main);
        ASSERT_EQ(h.presenter->BoxCount(), 1u);
        EXPECT_EQ(h.presenter->LastBox()->text, engine_text::kErrorCode5);
        EXPECT_EQ(h.presenter->LastBox()->ownerTemplateId, res::IDD_MAIN);
    });
}

TEST(IndicationDlg, AFailedReadIsReportedAndTheListStays)
{
    SettingsWindowHarness h;
    h.meter.SetValue(39, U16Bytes(0x0013));
    h.Run([&](SettingsMainDlg& main) {
        h.Search(main);
        h.RunModal(main.indication, [&](fw::CDialog& d) {
            h.meter.SetSilent(39);
            fw::test::ToggleListCheck(d, IDC_LIST, 2);
            ASSERT_TRUE(fw::test::Click(d, IDC_READ));
            h.WaitForJobEnd(main);
            ASSERT_EQ(h.presenter->BoxCount(), 1u);
            EXPECT_TRUE(IsUp(d));
            EXPECT_EQ(Ticks(d), (std::vector<bool>{true, true, true, false, true}));
            d.EndDialog(fw::IDOK);
        });
    });
}

// "Закрыть" (the default button, so also Enter), Escape and the close box
// end the window without writing and clear the open flag.
TEST(IndicationDlg, ClosingWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void(fw::CDialog&)> close;
        int result;
    };
    const Case cases[] = {
        {"Закрыть", [](fw::CDialog& d) { fw::test::Click(d, IDC_CLOSE); }, fw::IDOK},
        {"Enter", [](fw::CDialog& d) { fw::test::PressEnter(d, IDC_LIST); }, fw::IDOK},
        {"Escape", [](fw::CDialog& d) { fw::test::PressEscape(d); }, fw::IDCANCEL},
        {"close box", [](fw::CDialog& d) { fw::test::CloseBox(d); }, fw::IDCANCEL},
    };
    SettingsWindowHarness h;
    h.Run([&](SettingsMainDlg& main) {
        h.Search(main);
        const std::size_t mark = h.Mark();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const int result = h.RunModal(main.indication, [&](fw::CDialog& d) {
                fw::test::ToggleListCheck(d, IDC_LIST, 3);
                c.close(d);
            });
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(main.IndicationOpen, 0);
        }
        fw::test::ProcessEvents();
        EXPECT_TRUE(h.BodiesSince(mark).empty());
        EXPECT_EQ(StoredIndication(main), 0x15) << "the search's value";
    });
}

}  // namespace
