// The two log windows on the main window with the scripted meter: opened
// from "Сервис", the filter, the statistics, "Очистить", following the
// newest row, the trend's span and pause, and both CSV exports.
#include "tests/support/window/MainWindowHarness.h"

#include "base/Profile.h"
#include "exlog/LogCsv.h"
#include "framework/testing/TestDriver.h"
#include "logwnd/ExchangeLogWnd.h"
#include "logwnd/FlowTrendWnd.h"
#include "logwnd/TrendPlot.h"
#include "params/ParamCatalogue.h"
#include "res/ResourceIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Splits a file into lines. Binary mode leaves the carriage returns in place on every platform, so
// the one before a line feed is dropped by hand. A line feed at the very end adds no empty last
// line, and a file that cannot be opened gives an empty list.
std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Label(QLabel* label) { return label->text().toStdString(); }

// The length is compared first: the sizes are unsigned, so with a shorter text the subtraction
// would wrap to a huge position and compare would throw std::out_of_range.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The number after "Точек: " of the trend's figures line (0 for "Точек нет").
int TrendPoints(logwnd::CFlowTrendWnd* wnd) {
    // The head must stand at position 0 and is skipped by its length in bytes, so Cyrillic letters
    // of several bytes do no harm. atoi then stops at the first character that is not a digit:
    // "Точек: 25; ..." gives 25.
    const std::string text = Label(wnd->StatsLabel());
    const std::string head = "Точек: ";
    return text.rfind(head, 0) == 0 ? std::atoi(text.c_str() + head.size()) : 0;
}

// Returns void because the ASSERT macros return from the function they stand in. They leave only
// this helper, not the test, which is why callers wrap the call in ASSERT_NO_FATAL_FAILURE.
void SavePicture(QWidget& window, const std::string& name) {
    std::filesystem::create_directories(TALVIK_SCREENS_DIR);
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(QString::fromStdString(std::string(TALVIK_SCREENS_DIR) + "/" + name)));
}

class LogWindows : public ::testing::Test {
protected:
    // Runs before every test body on a newly built fixture, so a scripted error or value set in
    // one test does not reach the next. The 21 comes back in the text "КРОНТ ПО 21" that the log
    // shows for parameter 8.
    void SetUp() override { h.meter.LoadDefaults(21); }
    MainWindowHarness h;
};

TEST_F(LogWindows, TheLogWindowListsTheSearchFiltersClearsAndSaves) {
    h.meter.SetError(params::kNominalDiameter, 3);  // the search stops at its fourth request
    h.Run([&](TestMainDlg& dlg) {
        // The search runs before the log window is opened, yet its requests are expected in the
        // table: the journal records without a window, and the window shows what is already there.
        h.Search(dlg);
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_EXCHANGE_LOG));
        logwnd::CExchangeLogWnd* wnd = dlg.ExchangeLogWindow();
        ASSERT_NE(wnd, nullptr);
        EXPECT_TRUE(wnd->isVisible());
        EXPECT_EQ(wnd->windowTitle().toStdString(), "Журнал обмена");
        EXPECT_EQ(wnd->ErrorsOnlyBox()->text().toStdString(), "только ошибки");
        EXPECT_EQ(wnd->ClearButton()->text().toStdString(), "Очистить");
        EXPECT_EQ(wnd->SaveButton()->text().toStdString(), "Сохранить...");

        // 8, 7, 1 and then 2 with its error code, after the connection's event.
        const auto& model = wnd->Model();
        ASSERT_GE(model.rowCount(), 4);
        // The search's four requests are counted from the end, since the number of event rows
        // before them is not fixed. With 5 rows in the model, top is 1 and cell(0, ...) reads row
        // 1.
        const int top = model.rowCount() - 4;
        auto cell = [&](int row, int column) {
            return model.index(top + row, column).data().toString().toStdString();
        };
        EXPECT_EQ(cell(0, logwnd::kColParameter), "8");
        EXPECT_EQ(cell(0, logwnd::kColName), "Версия ПО");
        EXPECT_EQ(cell(0, logwnd::kColOperation), "чтение");
        EXPECT_EQ(cell(0, logwnd::kColValue), "КРОНТ ПО 21");
        EXPECT_EQ(cell(0, logwnd::kColRequest), "66 00 08 00 01");
        EXPECT_EQ(cell(1, logwnd::kColValue), "1");
        EXPECT_EQ(cell(2, logwnd::kColName), "Вес импульса, л");
        EXPECT_EQ(cell(3, logwnd::kColValue), "код 3: Ошибка формирования пакета данных!");
        // rfind with position 0 tests for a prefix. The compared text ends just before the average
        // response time, which differs from run to run.
        EXPECT_EQ(
            Label(wnd->StatsLabel()).rfind("Запросов: 4, ошибок: 1, время ответа: среднее ", 0), 0u)
            << Label(wnd->StatsLabel());

        // With the filter on, the model renumbers its rows: the failed request for parameter 2,
        // until now the last row, becomes row 0.
        wnd->ErrorsOnlyBox()->setChecked(true);
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(model.index(0, logwnd::kColParameter).data().toString().toStdString(), "2");

        const std::string path = h.ProgramFolder() + "/errors.csv";
        // The path must be queued before the click, because the click itself asks the presenter
        // where to save.
        h.presenter->QueueSavePath(path);
        wnd->SaveButton()->click();
        EXPECT_EQ(FileLines(path).size(), 2u);  // the header and the failed row
        EXPECT_EQ(FileLines(path).front(), exlog::kLogCsvHeader);

        // Clearing is done while the filter is on. Unticking the box afterwards must still give no
        // rows, which shows that the successful requests hidden by the filter were dropped as
        // well.
        wnd->ClearButton()->click();
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_EQ(Label(wnd->StatsLabel()).rfind("Запросов: 0, ошибок: 0", 0), 0u);
        wnd->ErrorsOnlyBox()->setChecked(false);
        EXPECT_EQ(model.rowCount(), 0);
    });
}

TEST_F(LogWindows, TheLogFollowsTheNewestRowUnlessScrolledUp) {
    // Written before the window starts, since the polling setting is read at the start. Polling
    // then supplies the steady stream of rows that this test needs.
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 1);
    h.Run([&](TestMainDlg& dlg) {
        h.FindMeter(dlg);
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_EXCHANGE_LOG));
        logwnd::CExchangeLogWnd* wnd = dlg.ExchangeLogWindow();
        wnd->resize(900, 300);
        QScrollBar* bar = wnd->Table()->verticalScrollBar();
        // Refresh is called inside the condition, so the rows come in without waiting for the
        // window's timer. A maximum above 0 means there are more rows than fit the table, and
        // until then there is nothing to scroll.
        ASSERT_TRUE(fw::test::WaitUntil([&] {
            wnd->Refresh();
            return bar->maximum() > 0;
        }));
        EXPECT_EQ(bar->value(), bar->maximum());
        bar->setValue(0);
        const int rows = wnd->Model().rowCount();
        // More than ten new rows must arrive before the position is checked. Otherwise a bar still
        // at 0 could simply mean that nothing was added.
        ASSERT_TRUE(fw::test::WaitUntil([&] {
            wnd->Refresh();
            return wnd->Model().rowCount() > rows + 10;
        }));
        EXPECT_EQ(bar->value(), 0);  // the user reads: the view stays
        // Going back to the bottom turns the following on again; the next wait lets more rows in
        // to show it.
        bar->setValue(bar->maximum());
        const int more = wnd->Model().rowCount();
        ASSERT_TRUE(fw::test::WaitUntil([&] {
            wnd->Refresh();
            return wnd->Model().rowCount() > more + 10;
        }));
        EXPECT_EQ(bar->value(), bar->maximum());
        dlg.PollCurrent = 0;
    });
}

TEST_F(LogWindows, TheTrendHoldsThePolledPointsPausesAndSaves) {
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 1);
    // The bytes are a little-endian float: 0x40200000 has exponent 2 and mantissa 1.25, which
    // makes 2.5. Times 3.6 that is 9 m³/h, the second figure expected in the log, the statistics
    // and the CSV.
    h.meter.SetValue(params::kFlow, {0x00, 0x00, 0x20, 0x40});  // 2.5 l/s
    h.Run([&](TestMainDlg& dlg) {
        h.FindMeter(dlg);
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_FLOW_TREND));
        logwnd::CFlowTrendWnd* wnd = dlg.FlowTrendWindow();
        ASSERT_NE(wnd, nullptr);
        EXPECT_EQ(wnd->windowTitle().toStdString(), "График расхода");
        EXPECT_EQ(wnd->SpanBox()->currentText().toStdString(), "10 мин");
        EXPECT_EQ(wnd->SpanBox()->count(), 3);
        const exlog::FlowTrend& trend = dlg.ExchangeJournal().Trend();
        // Twenty points are awaited here so that the saved file further down can be required to
        // have at least 21 lines, one of them the header.
        ASSERT_TRUE(fw::test::WaitUntil([&] { return trend.Size() >= 20; }));
        // The log's flow value in the units' one spelling of the added texts.
        const exlog::LogRing& ring = dlg.ExchangeJournal().Rows();
        // Guards the loop below: if no successful flow row were among those looked at, the loop
        // would compare nothing and still pass.
        bool flowSeen = false;
        for (const exlog::LogRow& row : ring.Rows(ring.First(), ring.First() + 200))
            if (row.parameter == params::kFlow && !row.failed) {
                EXPECT_EQ(row.value, "2.5000 л/с, 9.0000 м³/ч");
                flowSeen = true;
            }
        EXPECT_TRUE(flowSeen);

        wnd->PauseButton()->click();
        EXPECT_TRUE(wnd->Paused());
        EXPECT_EQ(wnd->PauseButton()->text().toStdString(), "Продолжить");
        // The end of the span on the plot's microsecond time scale, taken right after the pause.
        // The checks below measure against this value.
        const int64_t pausedEnd = wnd->Plot()->EndUs();
        // Once a point beyond the pause has come, the points in sight are final.
        ASSERT_TRUE(fw::test::WaitUntil([&] { return trend.LastTimeUs() > pausedEnd; }));
        const std::string csv = wnd->VisibleCsv();
        const std::size_t held = trend.Size();
        // The journal goes on collecting during the pause. Only after more than ten further points
        // does an unchanged span and CSV say something about the pause and not about missing data.
        ASSERT_TRUE(fw::test::WaitUntil([&] { return trend.Size() > held + 10; }));
        wnd->Refresh();
        EXPECT_EQ(wnd->Plot()->EndUs(), pausedEnd);  // paused: the span stays
        EXPECT_EQ(wnd->VisibleCsv(), csv);
        EXPECT_NE(Label(wnd->StatsLabel())
                      .find("; мин. / сред. / макс.: 9.000 / 9.000 / 9.000 м³/ч "
                            "(2.500 / 2.500 / 2.500 л/с)"),
                  std::string::npos)
            << Label(wnd->StatsLabel());

        const std::string path = h.ProgramFolder() + "/trend.csv";
        h.presenter->QueueSavePath(path);
        wnd->SaveButton()->click();
        const std::vector<std::string> lines = FileLines(path);
        ASSERT_GE(lines.size(), 21u);
        EXPECT_EQ(lines[0], "time,flow_l_s,flow_m3_h,adc_code");
        // The commas on both sides pin the two figures to whole fields, the second and the third,
        // between the time and the ADC code.
        EXPECT_NE(lines[1].find(",2.5000,9.0000,"), std::string::npos) << lines[1];

        wnd->PauseButton()->click();
        EXPECT_FALSE(wnd->Paused());
        wnd->SpanBox()->setCurrentIndex(0);
        // Index 0 is the one-minute span: 60 s are 60,000,000 µs between the plot's two ends.
        EXPECT_EQ(wnd->Plot()->EndUs() - wnd->Plot()->FromUs(), 60'000'000);
        dlg.PollCurrent = 0;
    });
}

// A window manager's minimise hides the window and its restore shows it
// again without the menu's "open": both windows go on refreshing by
// themselves, and the request rate falls to 0 once nothing is polled.
TEST_F(LogWindows, BothWindowsRefreshAgainAfterMinimiseAndRestoreAndTheRateFallsToZero) {
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 1);
    h.Run([&](TestMainDlg& dlg) {
        h.FindMeter(dlg);
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_EXCHANGE_LOG));
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_FLOW_TREND));
        logwnd::CExchangeLogWnd* log = dlg.ExchangeLogWindow();
        logwnd::CFlowTrendWnd* trend = dlg.FlowTrendWindow();
        // The casts give both pointers the common base type, without which the braced list would
        // have no single element type for the loop.
        for (logwnd::CToolWindow* wnd :
             {static_cast<logwnd::CToolWindow*>(log), static_cast<logwnd::CToolWindow*>(trend)}) {
            EXPECT_TRUE(wnd->Refreshing());
            wnd->showMinimized();
            EXPECT_FALSE(wnd->Refreshing());
            wnd->showNormal();
            EXPECT_TRUE(wnd->Refreshing());
            // What a window manager's minimise and restore deliver.
            QHideEvent hidden;
            // sendEvent calls the window's handler before it returns and does not take ownership,
            // so the event can live on the stack and the state can be checked on the next line.
            QCoreApplication::sendEvent(wnd, &hidden);
            EXPECT_FALSE(wnd->Refreshing());
            QShowEvent shown;
            QCoreApplication::sendEvent(wnd, &shown);
            EXPECT_TRUE(wnd->Refreshing());
        }
        // The timer alone brings new rows and points in.
        const int rows = log->Model().rowCount();
        // The number is read from the window's label and not from the journal, so it grows only
        // when the window has refreshed itself. No Refresh call is made in the wait that follows.
        const int points = TrendPoints(trend);
        EXPECT_TRUE(fw::test::WaitUntil([&] {
            return log->Model().rowCount() > rows + 10 && TrendPoints(trend) > points + 10;
        }));
        // The rate has to be seen above zero first, otherwise the later wait for 0.0 could be met
        // by a rate that never rose.
        EXPECT_TRUE(fw::test::WaitUntil(
            [&] { return !EndsWith(Label(log->StatsLabel()), "запросов в секунду: 0.0"); }));

        // Switching polling off does not end the exchange under way, so the job is waited for as
        // well. The rate gets up to 10 seconds to fall.
        dlg.PollCurrent = 0;
        ASSERT_TRUE(h.WaitIdle(dlg));
        EXPECT_TRUE(fw::test::WaitUntil(
            [&] { return EndsWith(Label(log->StatsLabel()), "запросов в секунду: 0.0"); }, 10000))
            << Label(log->StatsLabel());
    });
}

// At the scripted meter's pace the ring of 100 000 rows goes round in a
// second or two: the failed request of the first search and the line's
// events stay under "только ошибки" and at the top of all rows.
TEST_F(LogWindows, TheFailuresStayInSightAfterTheRingWentRound) {
    h.meter.SetError(params::kNominalDiameter, 3);
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 1);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        EXPECT_EQ(dlg.DeviceFound, 0);
        // The second search must get through to the end. With the error still scripted it would
        // stop again and add a second failure, while exactly one is asserted below.
        h.meter.ClearError(params::kNominalDiameter);
        h.FindMeter(dlg);
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_EXCHANGE_LOG));
        logwnd::CExchangeLogWnd* wnd = dlg.ExchangeLogWindow();
        wnd->resize(1100, 420);
        const exlog::LogRing& ring = dlg.ExchangeJournal().Rows();
        const std::vector<uint64_t> failed = ring.FailedNumbers(0, ring.End());
        ASSERT_EQ(failed.size(), 1u);
        // The oldest row number still in the ring is now more than 1000 past the failure, so the
        // ring itself has overwritten that row. It can be shown from here on only because failures
        // are kept apart.
        ASSERT_TRUE(fw::test::WaitUntil([&] { return ring.First() > failed[0] + 1000; }, 60000));
        dlg.PollCurrent = 0;
        ASSERT_TRUE(h.WaitIdle(dlg));
        wnd->Refresh();

        EXPECT_NE(Label(wnd->StatsLabel()).find(", ошибок: 1,"), std::string::npos)
            << Label(wnd->StatsLabel());
        const auto& model = wnd->Model();
        // The connection's events come first, then the failure, then the ring's rows.
        EXPECT_GT(model.rowCount(), static_cast<int>(ring.Capacity()));
        const std::vector<uint64_t> shown = model.ShownNumbers();
        const auto failure = std::find(shown.begin(), shown.end(), failed[0]);
        ASSERT_NE(failure, shown.end());
        // Looking up a number older than the ring's first row must still give a row, because the
        // kept events are reached through the same call.
        for (auto at = shown.begin(); at != failure; ++at)
            EXPECT_EQ(ring.Row(*at)->kind, exlog::RowKind::Event);

        wnd->ErrorsOnlyBox()->setChecked(true);
        fw::test::ProcessEvents();
        wnd->Refresh();  // as the timer does
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(model.index(0, logwnd::kColValue).data().toString().toStdString(),
                  "код 3: Ошибка формирования пакета данных!");
        // Every column shows its whole text: the error, the request's bytes.
        const QTableView* table = wnd->Table();
        const QFontMetrics metrics(table->font());
        for (const int column : {logwnd::kColValue, logwnd::kColRequest, logwnd::kColName})
            EXPECT_GE(table->columnWidth(column),
                      metrics.horizontalAdvance(model.index(0, column).data().toString()))
                << column;
        // The column widths are added up and compared with the visible area: a smaller sum would
        // leave an empty strip on the right.
        int total = 0;
        for (int c = 0; c < logwnd::kColumnCount; ++c) total += table->columnWidth(c);
        EXPECT_GE(total, table->viewport()->width());  // the table fills its window
        ASSERT_NO_FATAL_FAILURE(SavePicture(*wnd, "exchange-log-errors-kept.png"));
        wnd->ErrorsOnlyBox()->setChecked(false);
        // The kept events and the failure are the first rows, so the second picture needs the
        // table at its top.
        wnd->Table()->scrollToTop();
        ASSERT_NO_FATAL_FAILURE(SavePicture(*wnd, "exchange-log-events-kept.png"));
    });
}

TEST_F(LogWindows, AFileLogThatCannotBeOpenedIsToldOnceAndTheSearchGoesOn) {
    // The folder does not exist, so creating the file in it fails. The setting is stored before
    // the window starts.
    fw::WriteProfileString("Settings\\Log", "File", "/nonexistent-folder/exchange.csv");
    h.Run([&](TestMainDlg& dlg) {
        h.FindMeter(dlg);
        // The box may come up after the search has finished, hence the wait. The search writes
        // several rows to the log, yet exactly one box is expected.
        ASSERT_TRUE(fw::test::WaitUntil([&] { return !h.Boxes().empty(); }));
        const std::vector<std::string> boxes = h.BoxTexts();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("/nonexistent-folder/exchange.csv"), std::string::npos) << boxes[0];
    });
}

TEST_F(LogWindows, TheWindowsRememberTheirPlace) {
    h.Run([&](TestMainDlg& dlg) {
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_EXCHANGE_LOG));
        dlg.ExchangeLogWindow()->setGeometry(40, 50, 640, 360);
        dlg.ExchangeLogWindow()->close();
    });
    // A second window on the settings left by the first one. The size is compared, the position
    // 40, 50 is not.
    h.RunAgain([&](TestMainDlg& dlg) {
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_EXCHANGE_LOG));
        EXPECT_EQ(dlg.ExchangeLogWindow()->size(), QSize(640, 360));
    });
}

}  // namespace
