// The exchange log against the meter emulator through the real Transport.so
// on 127.0.0.1: a search leaves its exact requests, names and values; an
// error code, a bad-CRC retry and a time-out leave their results and tries;
// half a minute of polling fills the file log row for row and the trend
// point for point; pictures of both windows go to <build>/screens/.
#include "tests/support/window/MainWindowHarness.h"

#include "base/Profile.h"
#include "exlog/LogCsv.h"
#include "framework/testing/TestDriver.h"
#include "logwnd/ExchangeLogWnd.h"
#include "logwnd/FlowTrendWnd.h"
#include "params/ParamCatalogue.h"
#include "res/ResourceIds.h"
#include "tests/support/ChosenMeter.h"

#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using testsupport::EmulatorLine;
using testsupport::EmulatorOptions;

namespace {

// The search of a meter with firmware 16 or later, in order.
const std::vector<int> kSearchList = {8,  7,  1,  2,  4,  80, 27, 49, 28, 29, 30, 43,
                                      44, 45, 40, 41, 39, 48, 36, 35, 9,  10, 11, 12};

std::vector<exlog::LogRow> ExchangeRows(CMainDlg& dlg) {
    std::vector<exlog::LogRow> rows;
    const exlog::LogRing& ring = dlg.ExchangeJournal().Rows();
    for (exlog::LogRow& row : ring.Rows(ring.First(), ring.End()))
        if (row.kind == exlog::RowKind::Exchange) rows.push_back(std::move(row));
    return rows;
}

std::size_t CountLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

void SavePicture(QWidget& window, const std::string& name) {
    std::filesystem::create_directories(TALVIK_SCREENS_DIR);
    const std::string path = std::string(TALVIK_SCREENS_DIR) + "/" + name;
    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Written aside and renamed, so a viewer never sees half a file.
    const std::string part = path + ".part.png";
    ASSERT_TRUE(image.save(QString::fromStdString(part)));
    std::filesystem::rename(part, path);
}

// Three tries per request, no pause between them, 300 ms per try.
void FastRetries() {
    fw::WriteProfileInt("Settings\\CommPort", "NumOfTry", 3);
    fw::WriteProfileInt("Settings\\CommPort", "ErrTimeout", 0);
    fw::WriteProfileInt("Settings\\CommPort", "UseCalcHwTout", 0);
    fw::WriteProfileInt("Settings\\CommPort", "HardwareTout", 300);
}

TEST(LogWithEmulator, ASearchLeavesItsExactRequestsNamesAndValues) {
    MainWindowHarness h;
    ASSERT_NO_FATAL_FAILURE(
        h.StartEmulator(EmulatorOptions().Line(EmulatorLine::Tcp).Firmware(21).Frozen()));
    h.UseRealTransport();
    h.Run([&](TestMainDlg& dlg) {
        testsupport::ChooseEmulatedTcpMeter(dlg, h.emulator.Port());
        h.FindMeter(dlg);
        const std::vector<exlog::LogRow> rows = ExchangeRows(dlg);
        std::vector<int> logged;
        for (const exlog::LogRow& row : rows) logged.push_back(row.parameter);
        EXPECT_EQ(logged, kSearchList);
        EXPECT_EQ(logged, h.Requests('f'));  // what reached the meter, in the same order
        for (const exlog::LogRow& row : rows) {
            SCOPED_TRACE(row.parameter);
            EXPECT_EQ(row.line, "TCP 127.0.0.1:" + std::to_string(h.emulator.Port()));
            EXPECT_EQ(row.address, 1);
            EXPECT_EQ(row.operation, exlog::Operation::Read);
            EXPECT_EQ(exlog::ParameterName(row),
                      params::ParamName(static_cast<uint16_t>(row.parameter)));
            const std::vector<uint8_t> body =
                ReadBody(static_cast<uint16_t>(row.parameter),
                         params::FindParam(static_cast<uint16_t>(row.parameter))->length);
            EXPECT_EQ(row.request, std::string(body.begin(), body.end()));
            EXPECT_EQ(row.answer.substr(0, 2), "\x01\x66");  // address, 'f' answered
            EXPECT_EQ(row.result, exlog::kResultOk);
            EXPECT_EQ(row.tries, 1);
            EXPECT_GT(row.rttMs, 0);
        }
        EXPECT_EQ(rows[0].value, "КРОНТ ПО 21");
        EXPECT_EQ(rows[1].value, "1");
        EXPECT_EQ(rows[1].value, Text(dlg, res::maindlg::IDC_NET_ADDRESS));
        EXPECT_EQ(rows[4].value,
                  Text(dlg, res::maindlg::IDC_DEAD_ZONE));  // 4, in m³/h as the field shows it
        // The connection is a row of its own, before the first request.
        const std::optional<exlog::LogRow> first = dlg.ExchangeJournal().Rows().Row(0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->kind, exlog::RowKind::Event);
    });
}

TEST(LogWithEmulator, FaultsShowAsRowsWithTheirResultAndTries) {
    struct Case {
        std::vector<std::string> args;
        std::size_t row;  // of the exchange rows
        int parameter;
        bool failed;
        const char* result;  // a part of it
        int tries;
    };
    const Case cases[] = {
        {{"--bad-crc", "1"}, 0, 8, false, "O.K.", 2},
        {{"--no-answer=8"}, 0, 8, true, "тайм-аут", 3},
        {{"--error", "1:3"}, 2, 1, true, "код 3: Ошибка формирования пакета данных!", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        MainWindowHarness h;
        FastRetries();
        ASSERT_NO_FATAL_FAILURE(h.StartEmulator(
            EmulatorOptions().Line(EmulatorLine::Tcp).Firmware(21).Frozen().Args(c.args)));
        h.UseRealTransport();
        h.Run([&](TestMainDlg& dlg) {
            testsupport::ChooseEmulatedTcpMeter(dlg, h.emulator.Port());
            h.Search(dlg);
            const std::vector<exlog::LogRow> rows = ExchangeRows(dlg);
            ASSERT_GT(rows.size(), c.row);
            const exlog::LogRow& row = rows[c.row];
            EXPECT_EQ(row.parameter, c.parameter);
            EXPECT_EQ(row.failed, c.failed);
            EXPECT_NE(row.result.find(c.result), std::string::npos) << row.result;
            EXPECT_EQ(row.tries, c.tries);
            EXPECT_EQ(row.answer.empty(), c.tries == 3);
            // The failed tries did not pass for a link state.
            EXPECT_EQ(dlg.LinkState, 0);
        });
    }
}

TEST(LogWithEmulator, HalfAMinuteOfPollingInTheFileLogTheTrendAndOnScreen) {
    MainWindowHarness h;
    FastRetries();
    const std::string file = h.ProgramFolder() + "/exchange.csv";
    fw::WriteProfileString("Settings\\Log", "File", file);
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 1);
    // Ten passes a second, as on a slow line: the first rows stay in the ring.
    fw::WriteProfileInt("Settings\\CommPort", "PollPeriodMs", 100);
    // The one fault: the meter keeps silent for the first search's three tries.
    ASSERT_NO_FATAL_FAILURE(h.StartEmulator(
        EmulatorOptions().Line(EmulatorLine::Tcp).Firmware(21).Args({"--no-answer-first", "3"})));
    h.UseRealTransport();
    h.Run([&](TestMainDlg& dlg) {
        testsupport::ChooseEmulatedTcpMeter(dlg, h.emulator.Port());
        h.Search(dlg);
        EXPECT_EQ(dlg.DeviceFound, 0);
        h.FindMeter(dlg);
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_EXCHANGE_LOG));
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_FLOW_TREND));
        logwnd::CExchangeLogWnd* log = dlg.ExchangeLogWindow();
        logwnd::CFlowTrendWnd* trend = dlg.FlowTrendWindow();
        log->resize(1280, 520);
        trend->resize(900, 520);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        fw::test::WaitUntil([&] { return std::chrono::steady_clock::now() >= until; }, 31000);
        dlg.PollCurrent = 0;
        ASSERT_TRUE(h.WaitIdle(dlg));
        fw::test::WaitUntil([] { return false; }, 100);  // the pass in progress ends

        const exlog::ExchangeLog& journal = dlg.ExchangeJournal();
        const exlog::LogRing& ring = journal.Rows();
        // Every row ever logged is a line of the file, after its header.
        EXPECT_EQ(CountLines(file), ring.End() + 1);
        std::size_t codeReads = 0;
        for (const exlog::LogRow& row : ExchangeRows(dlg))
            codeReads += row.parameter == params::kAdcCode && !row.failed;
        EXPECT_GT(codeReads, 200u);
        EXPECT_EQ(ring.First(), 0u);
        EXPECT_EQ(journal.Trend().Size(), codeReads);
        std::printf("30 s of polling: %llu rows, %zu trend points\n",
                    static_cast<unsigned long long>(ring.End()), journal.Trend().Size());

        const std::string saved = h.ProgramFolder() + "/trend.csv";
        h.presenter->QueueSavePath(saved);
        trend->Refresh();
        trend->SaveButton()->click();
        EXPECT_EQ(CountLines(saved), journal.Trend().Size() + 1);

        // The pictures: the log with its failed request in sight, the trend.
        log->Refresh();
        trend->Refresh();
        const std::vector<uint64_t> shown = log->Model().ShownNumbers();
        int failedRow = -1;
        for (int i = 0; i < static_cast<int>(shown.size()) && failedRow < 0; ++i)
            if (ring.Row(shown[static_cast<std::size_t>(i)])->failed) failedRow = i;
        ASSERT_GE(failedRow, 0);
        log->Table()->scrollTo(log->Model().index(failedRow, 0), QAbstractItemView::PositionAtTop);
        trend->SpanBox()->setCurrentIndex(0);  // the last minute: the half minute polled in sight
        ASSERT_NO_FATAL_FAILURE(SavePicture(*log, "exchange-log.png"));
        ASSERT_NO_FATAL_FAILURE(SavePicture(*trend, "flow-trend.png"));
    });
}

}  // namespace
