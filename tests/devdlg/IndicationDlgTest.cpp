// The indication composition window inside the real main window, with the
// engine on the scripted meter.
#include "tests/devdlg/SettingsWindows.h"

#include "devdlg/IndicationItems.h"
#include "exchange/EngineTexts.h"
#include "framework/ListControls.h"
#include "framework/testing/TestDriver.h"
#include "res/ResourceIds.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace res::indication;
using test_support::U16Bytes;

namespace {

using IndicationDlg = SettingsWindowTest;

uint16_t StoredIndication(TestMainDlg& main) { return main.GetValueStore().Values().indication; }

// The parameter 0x0013 is 16 + 2 + 1, so bits 4, 1 and 0 are set and items 0, 1 and 4 must come up
// ticked. The value is put into the meter before the search, because opening sends no request and
// the window can show just what is already in the value store.
TEST_F(IndicationDlg, OpeningShowsTheFiveValuesWithTheBitsOfTheParameter) {
    h.meter.SetValue(39, U16Bytes(0x0013));
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);
        // The mark is taken after the search, so the search's own requests are not counted against
        // the window.
        const std::size_t mark = h.Mark();
        Open(h, main, kIndicationWindow, [&](fw::CDialog& d) {
            EXPECT_EQ(d.GetWindowTextQ().toStdString(), "Состав индицируемых параметров");
            fw::CListCtrl* list = d.GetListCtrl(IDC_LIST);
            // Inside the step an ASSERT returns from the lambda alone; the checks after Open still
            // run.
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetColumnCount(), 1);
            EXPECT_EQ(list->GetColumnHeading(0), QString::fromUtf8("Название параметра"));
            EXPECT_EQ(list->GetColumnWidth(0), 232);
            const unsigned styles =
                fw::LVS_EX_GRIDLINES | fw::LVS_EX_CHECKBOXES | fw::LVS_EX_FULLROWSELECT;
            // Masked with the three wanted bits, so further extended styles on the list do not
            // fail the check.
            EXPECT_EQ(list->GetExtendedStyle() & styles, styles);
            const char* names[] = {"Текущий расход (м^3/ч)", "Интеграл V+", "Интеграл V-",
                                   "Интеграл V", "Время наработки (ч)"};
            ASSERT_EQ(list->GetItemCount(), 5);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(list->GetItemTextQ(i, 0), QString::fromUtf8(names[i])) << i;
            EXPECT_EQ(IndicationTicks(d), (std::vector<bool>{true, true, false, false, true}));
            EXPECT_EQ(main.IndicationOpen, 1);
            fw::test::Click(d, IDC_CLOSE);
        });
        EXPECT_EQ(main.IndicationOpen, 0);
        EXPECT_TRUE(h.BodiesSince(mark).empty()) << "opening and closing send nothing";
    });
}

// "Записать" with the items the user leaves ticked. Bits above the five
// items are not shown and the write sends the shown bits alone. With nothing
// ticked the window says so and stays; nothing is sent and the value store
// keeps the meter's composition, until the user ticks an item after all.
struct WriteCase {
    // Also becomes the suffix of the generated test name, so it must be unique and hold nothing
    // but letters, digits and underscores.
    const char* name;
    uint16_t meterValue;
    // One entry per list item, taken from the low five bits of meterValue.
    std::vector<bool> ticksAtOpen;
    std::vector<int> toggles;              // before the first press of "Записать"
    bool refused;                          // that press finds nothing ticked
    std::vector<int> togglesAfterRefusal;  // then pressed again; none: "Закрыть"
    // Empty when no write may reach the meter; the store must then still equal meterValue.
    std::optional<uint16_t> written;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure instead
// of the raw bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class IndicationWrite : public SettingsWindowTest,
                        public ::testing::WithParamInterface<WriteCase> {};

// Each case goes one of two ways. With something ticked, the first press of the write button ends
// the window by itself. With nothing ticked, the press brings up a box and the step goes on to
// tick an item and press again, or to close. The checks after the run are shared and split on
// whether a write was expected.
TEST_P(IndicationWrite, WritesTheTickedItemsOrRefusesNone) {
    const WriteCase& c = GetParam();
    h.meter.SetValue(39, U16Bytes(c.meterValue));
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);
        const std::size_t mark = h.Mark();
        const int result = Open(h, main, kIndicationWindow, [&](fw::CDialog& d) {
            EXPECT_EQ(IndicationTicks(d), c.ticksAtOpen);
            // A toggle flips the tick, so the same list of indices can set or clear: {0, 1, 4} on
            // the ticks of 0x0013 leaves nothing ticked, while {1, 3} on an empty list ticks both.
            for (int i : c.toggles) ASSERT_TRUE(fw::test::ToggleListCheck(d, IDC_LIST, i));
            ASSERT_TRUE(fw::test::Click(d, IDC_WRITE));
            // Nothing more to do here, as the accepted write has ended the window; IDOK below
            // confirms it.
            if (!c.refused) return;
            // Queued events are handled first, so a close that was merely posted would show in the
            // IsUp check below.
            fw::test::ProcessEvents();
            ASSERT_EQ(h.presenter->BoxCount(), 1u);
            const fw::MessageBoxRequest box = *h.presenter->LastBox();
            EXPECT_EQ(box.text, "Ни один из элементов не выделен!");
            EXPECT_EQ(box.caption, "Информация");
            EXPECT_EQ(box.Icon(), fw::MB_ICONINFORMATION);
            EXPECT_EQ(box.ownerTemplateId, res::IDD_INDICATION);
            EXPECT_TRUE(IsUp(d)) << "the window stays open";
            EXPECT_EQ(main.IndicationOpen, 1);
            // An idle worker shows that the refused press started no job at all.
            EXPECT_EQ(main.WorkerCommand, kWorkerIdle);
            for (int i : c.togglesAfterRefusal)
                ASSERT_TRUE(fw::test::ToggleListCheck(d, IDC_LIST, i));
            // Both buttons end the window with IDOK, so the result below cannot tell them apart;
            // the requests and the meter's writes do.
            ASSERT_TRUE(fw::test::Click(d, c.togglesAfterRefusal.empty() ? IDC_CLOSE : IDC_WRITE));
        });
        EXPECT_EQ(result, fw::IDOK);
        EXPECT_EQ(main.IndicationOpen, 0);
        // The write runs on after the window has gone. Reading the records before the job ends
        // could miss a request or an error box.
        h.WaitForJobEnd(main);
        // The refusal accounts for the single box. A second one, or one in an accepted case, would
        // mean that the engine reported an error.
        EXPECT_EQ(h.presenter->BoxCount(), c.refused ? 1u : 0u);
        const auto bodies = h.BodiesSince(mark);
        // Without a write, the wire, the meter's record and the store must all be untouched.
        if (!c.written) {
            EXPECT_TRUE(bodies.empty());
            EXPECT_TRUE(h.WritesOf(39).empty());
            EXPECT_EQ(StoredIndication(main), c.meterValue);
            return;
        }
        // Compared as a whole list, so a repeated write of the same value fails too.
        EXPECT_EQ(h.WritesOf(39), std::vector<std::vector<uint8_t>>{U16Bytes(*c.written)});
        // Firmware 21: the time stamp goes first, then the composition.
        ASSERT_EQ(bodies.size(), 2u);
        // In a write body byte 0 is the command and bytes 1 and 2 are the parameter number, high
        // byte first, so index 2 holds the low byte. The stamp's value is left unchecked, since it
        // depends on the time.
        EXPECT_EQ(bodies[0][0], 'e');
        EXPECT_EQ(bodies[0][2], 179);
        EXPECT_EQ(bodies[1], WriteBody(39, U16Bytes(*c.written)));
        EXPECT_EQ(h.meter.Value(39), U16Bytes(*c.written));
        // After an accepted write the store must match the meter, or the next opening would show
        // the old ticks.
        EXPECT_EQ(StoredIndication(main), *c.written);
    });
}

const std::vector<bool> kSearchTicks = {true, true, false, false, true};  // 0x0013

// The expected values follow from the bits. 0xFFE5 ends in binary 00101, so items 0 and 2 show and
// 1 + 4 = 0x0005 goes back, without the upper bits. Items 1 and 3 give 2 + 8 = 0x000A. Item 4
// alone gives 0x0010. The last case has no second toggle, so it closes without a write.
INSTANTIATE_TEST_SUITE_P(Cases, IndicationWrite,
                         ::testing::Values(WriteCase{"BitsAboveTheItemsAreDropped",
                                                     0xFFE5,
                                                     {true, false, true, false, false},
                                                     {},
                                                     false,
                                                     {},
                                                     0x0005},
                                           WriteCase{"TickedItemsAreWritten",
                                                     0x0000,
                                                     std::vector<bool>(5, false),
                                                     {1, 3},
                                                     false,
                                                     {},
                                                     0x000A},
                                           WriteCase{"EmptySelectionRefusedThenOneTicked",
                                                     0x0013,
                                                     kSearchTicks,
                                                     {0, 1, 4},
                                                     true,
                                                     {4},
                                                     0x0010},
                                           WriteCase{"EmptySelectionRefusedThenClosed",
                                                     0x0013,
                                                     kSearchTicks,
                                                     {0, 1, 4},
                                                     true,
                                                     {},
                                                     std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tick on item 2 exists in the list alone. A read must replace it with the meter's value, here
// 0x0018 = 8 + 16, which ticks items 3 and 4.
TEST_F(IndicationDlg, ReadingAgainRebuildsTheListAndDiscardsUnsavedTicks) {
    h.meter.SetValue(39, U16Bytes(0x0001));
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);
        Open(h, main, kIndicationWindow, [&](fw::CDialog& d) {
            fw::test::ToggleListCheck(d, IDC_LIST, 2);
            EXPECT_EQ(IndicationTicks(d), (std::vector<bool>{true, false, true, false, false}));
            h.meter.SetValue(39, U16Bytes(0x0018));
            // Read twice, because rows or a column added again instead of rebuilt would show as a
            // growing count.
            for (int read = 0; read < 2; ++read) {
                SCOPED_TRACE(read);
                // A fresh mark for each pass, so each read must send exactly one request for two
                // bytes.
                const std::size_t mark = h.Mark();
                ASSERT_TRUE(fw::test::Click(d, IDC_READ));
                h.WaitForJobEnd(main);
                EXPECT_EQ(h.BodiesSince(mark),
                          (std::vector<std::vector<uint8_t>>{ReadBody(39, 2)}));
                EXPECT_TRUE(d.IsWindow());
                EXPECT_EQ(d.GetListCtrl(IDC_LIST)->GetColumnCount(), 1);
                EXPECT_EQ(d.GetListCtrl(IDC_LIST)->GetItemCount(), 5);
                EXPECT_EQ(IndicationTicks(d), (std::vector<bool>{false, false, false, true, true}));
            }
            d.EndDialog(fw::IDOK);
        });
        EXPECT_TRUE(h.presenter->Boxes().empty());
        // The unsaved tick must not have reached the meter by way of the read.
        EXPECT_TRUE(h.WritesOf(39).empty());
    });
}

// The window ends with IDOK on the press, before the outcome of the write is known. The error box
// therefore belongs to the main window, not to the indication window.
TEST_F(IndicationDlg, AFailedWriteIsReportedByTheEngineAfterTheWindowClosed) {
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);
        // Set after the search, which reads this parameter itself and needs a proper answer.
        h.meter.SetError(39, 5);
        const int result = Open(h, main, kIndicationWindow, [&](fw::CDialog& d) {
            ASSERT_TRUE(fw::test::Click(d, IDC_WRITE));  // the search's 0x15 is still ticked
        });
        EXPECT_EQ(result, fw::IDOK);
        h.WaitForJobEnd(main);
        ASSERT_EQ(h.presenter->BoxCount(), 1u);
        EXPECT_EQ(h.presenter->LastBox()->text, engine_text::kErrorCode5);
        EXPECT_EQ(h.presenter->LastBox()->ownerTemplateId, res::IDD_MAIN);
    });
}

// A failed read must leave the list as the user had it, unlike a successful one, which discards
// unsaved ticks.
TEST_F(IndicationDlg, AFailedReadIsReportedAndTheListStays) {
    h.meter.SetValue(39, U16Bytes(0x0013));
    h.Run([&](TestMainDlg& main) {
        h.FindMeter(main);
        Open(h, main, kIndicationWindow, [&](fw::CDialog& d) {
            // The meter stops answering for this parameter after the search, so the read from the
            // window is the one that fails.
            h.meter.SetSilent(39);
            fw::test::ToggleListCheck(d, IDC_LIST, 2);
            ASSERT_TRUE(fw::test::Click(d, IDC_READ));
            h.WaitForJobEnd(main);
            ASSERT_EQ(h.presenter->BoxCount(), 1u);
            EXPECT_TRUE(IsUp(d));
            // 0x0013 gives items 0, 1 and 4; the third tick is the user's own on item 2, which
            // survives.
            EXPECT_EQ(IndicationTicks(d), (std::vector<bool>{true, true, true, false, true}));
            d.EndDialog(fw::IDOK);
        });
    });
}

}  // namespace
