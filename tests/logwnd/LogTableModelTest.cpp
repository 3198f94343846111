// The log table over a small ring: the failures and the line's events stay
// in both views after the main ring has dropped them, the views follow the
// ring through wraps and clears, and every change is announced to the view
// as Qt's model checker expects.
#include "logwnd/LogTableModel.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using exlog::LogRing;
using exlog::LogRow;

LogRow Request(int parameter, bool failed = false) {
    LogRow row;
    row.line = "TCP 127.0.0.1:50501";
    row.address = 1;
    row.operation = exlog::Operation::Read;
    row.parameter = parameter;
    row.result = failed ? "Превышен тайм-аут ожидания ответа" : exlog::kResultOk;
    row.failed = failed;
    row.tries = 1;
    return row;
}

LogRow Event(const std::string& text, bool failed = false) {
    LogRow row;
    row.kind = exlog::RowKind::Event;
    row.line = "TCP 127.0.0.1:50501";
    row.result = text;
    row.failed = failed;
    return row;
}

// The shown rows as "parameter" for requests and the text for events.
std::vector<std::string> Shown(const logwnd::CLogTableModel& model) {
    std::vector<std::string> shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        const std::string parameter =
            model.index(row, logwnd::kColParameter).data().toString().toStdString();
        shown.push_back(parameter.empty()
                            ? model.index(row, logwnd::kColValue).data().toString().toStdString()
                            : parameter);
    }
    return shown;
}

class LogTableModel : public ::testing::Test {
protected:
    LogRing ring{4};
    logwnd::CLogTableModel model{ring};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(LogTableModel, FailuresAndEventsStayAfterTheRingWrapped) {
    ring.Append(Event("Соединение установлено"));
    ring.Append(Request(8));
    ring.Append(Request(5, true));
    model.Refresh();
    EXPECT_EQ(Shown(model), (std::vector<std::string>{"Соединение установлено", "8", "5"}));

    for (int i = 0; i < 10; ++i) {
        ring.Append(Request(3));
        if (i == 4) ring.Append(Event("Линия потеряна", true));
        model.Refresh();  // a wrap at each refresh, runs between kept rows
    }
    EXPECT_EQ(Shown(model), (std::vector<std::string>{"Соединение установлено", "5",
                                                      "Линия потеряна", "3", "3", "3", "3"}));
    model.SetErrorsOnly(true);
    EXPECT_EQ(Shown(model), (std::vector<std::string>{"5", "Линия потеряна"}));
    ring.Append(Request(7, true));
    model.Refresh();
    EXPECT_EQ(Shown(model), (std::vector<std::string>{"5", "Линия потеряна", "7"}));
    model.SetErrorsOnly(false);
    EXPECT_EQ(Shown(model).size(), 7u);  // the connection, two failures and the last four rows
}

TEST_F(LogTableModel, ARefreshAfterManyRowsTakesInTheKeptOnesItNeverShowed) {
    model.Refresh();
    ring.Append(Event("Соединение установлено"));
    for (int i = 0; i < 20; ++i) ring.Append(Request(i == 10 ? 9 : 3, i == 10));
    model.Refresh();  // the ring went round five times since the last look
    EXPECT_EQ(Shown(model),
              (std::vector<std::string>{"Соединение установлено", "9", "3", "3", "3", "3"}));
    model.SetErrorsOnly(true);
    EXPECT_EQ(Shown(model), (std::vector<std::string>{"9"}));
}

TEST_F(LogTableModel, AClearEmptiesBothViewsAndNewRowsFollow) {
    ring.Append(Event("Соединение установлено"));
    for (int i = 0; i < 6; ++i) ring.Append(Request(3, i == 2));
    model.Refresh();
    ring.Clear();
    model.Refresh();
    EXPECT_EQ(model.rowCount(), 0);
    model.SetErrorsOnly(true);
    EXPECT_EQ(model.rowCount(), 0);
    ring.Append(Request(4, true));
    model.Refresh();
    EXPECT_EQ(Shown(model), (std::vector<std::string>{"4"}));
}

TEST_F(LogTableModel, RowsTheKeptRingDropsLeaveTheViews) {
    LogRing small(2, 2);
    logwnd::CLogTableModel view(small);
    QAbstractItemModelTester check(&view, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int p = 1; p <= 3; ++p) small.Append(Request(p, true));
    view.Refresh();
    for (int i = 0; i < 4; ++i) small.Append(Request(10));
    small.Append(Request(4, true));
    view.Refresh();
    // Kept: 3 and 4 (1 and 2 went with the kept ring's bound); main: 10 and 4.
    EXPECT_EQ(Shown(view), (std::vector<std::string>{"3", "10", "4"}));
    view.SetErrorsOnly(true);
    EXPECT_EQ(Shown(view), (std::vector<std::string>{"3", "4"}));
}

}  // namespace
