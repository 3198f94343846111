// How the main window paints while a search fills it: what changed is
// painted at the window's pace and at once at the search's end, never the
// states in between; the window's own work for a choice waits until the
// search has been handed to the worker.
#include "tests/support/window/MainWindowHarness.h"

#include "framework/Control.h"
#include "framework/UiThread.h"
#include "framework/testing/TestDriver.h"
#include "mainwnd/PaintPacer.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

using namespace res::maindlg;
using namespace test_support;

namespace {

// Records what a widget showed each time it was painted, and when.
class PaintRecorder : public QObject {
public:
    using Clock = std::chrono::steady_clock;
    struct Paint {
        std::string shown;
        Clock::time_point at;
    };

    PaintRecorder(QWidget* painted, std::function<std::string()> shown)
        : m_painted(painted), m_shown(std::move(shown)) {
        painted->installEventFilter(this);
    }
    ~PaintRecorder() override {
        if (m_painted) m_painted->removeEventFilter(this);
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const Paint& p : m_paints) texts.push_back(p.shown);
        return texts;
    }
    const std::vector<Paint>& Paints() const { return m_paints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_painted && event->type() == QEvent::Paint)
            m_paints.push_back({m_shown(), Clock::now()});
        return false;
    }

private:
    QPointer<QWidget> m_painted;
    std::function<std::string()> m_shown;
    std::vector<Paint> m_paints;
};

// A window with one label, painted once as shown.
struct PacedWindow {
    explicit PacedWindow(std::function<bool()> stillHeld = [] { return true; })
        : pacer(std::chrono::milliseconds(33), std::move(stillHeld)) {
        window.resize(200, 80);
        label = new QLabel(QStringLiteral("old"), &window);
        label->setGeometry(10, 10, 150, 30);
        pacer.Attach(&window);
        window.show();
        fw::test::ProcessEvents();
        recorder =
            std::make_unique<PaintRecorder>(label, [this] { return label->text().toStdString(); });
    }
    void Change(const char* text) {
        label->setText(QString::fromUtf8(text));
        QCoreApplication::processEvents();  // the window's paint request is delivered
    }

    QWidget window;
    QLabel* label = nullptr;
    mainwnd::CPaintPacer pacer;
    std::unique_ptr<PaintRecorder> recorder;
};

TEST(PaintPacer, HeldChangesArePaintedTogetherWhenAsked) {
    PacedWindow w;
    w.pacer.Hold();
    w.Change("cleared");
    w.Change("filled");
    EXPECT_TRUE(w.recorder->Shown().empty());
    w.pacer.PaintNow();
    EXPECT_EQ(w.recorder->Shown(), std::vector<std::string>{"filled"});
    EXPECT_FALSE(w.pacer.Holding());
    // Without a hold a change paints as it always does.
    w.Change("later");
    EXPECT_EQ(w.recorder->Shown(), (std::vector<std::string>{"filled", "later"}));
}

TEST(PaintPacer, AHoldPaintsOncePerPeriodAndEndsWhenTheJobHasGone) {
    bool jobRuns = true;
    PacedWindow w([&] { return jobRuns; });
    w.pacer.Hold();
    w.Change("first");
    EXPECT_TRUE(w.recorder->Shown().empty());
    // The period's end paints what is owed; the hold goes on while the job runs.
    ASSERT_TRUE(fw::test::WaitUntil([&] { return !w.recorder->Shown().empty(); }, 2000));
    EXPECT_EQ(w.recorder->Shown(), std::vector<std::string>{"first"});
    EXPECT_TRUE(w.pacer.Holding());
    // A job that ended without asking for its paint (a line that did not
    // open) gets it at the next period's end, and the hold ends.
    jobRuns = false;
    w.Change("second");
    ASSERT_TRUE(fw::test::WaitUntil([&] { return w.recorder->Shown().size() == 2; }, 2000));
    EXPECT_EQ(w.recorder->Shown().back(), "second");
    EXPECT_FALSE(w.pacer.Holding());
}

std::string FieldText(CMainDlg& dlg, int id) { return dlg.GetDlgItemText(id); }

// The choice of a meter in the node base and the search after it, the
// window thread in its event loop: the dead-zone field shows the new
// meter's value when the search ends; the cleared field of the time between
// is painted only if the search lasts longer than the window's pace.
TEST(MainWindowPaint, ASearchFromTheNodeBasePaintsWhatItFilledAtItsEnd) {
    MainWindowHarness h;
    h.WriteIpBase("IP network(TCP)", 5000);
    h.meter.LoadDefaults(21);
    h.meter.SetValue(4, FloatBytes(10.0f));  // the dead zone, l/s: 36 m3/h
    h.Run([&](TestMainDlg& dlg) {
        ASSERT_TRUE(h.ChooseAndWait(dlg, "Узел", "Счетчик"));
        ASSERT_EQ(FieldText(dlg, IDC_DEAD_ZONE), "36.000000");

        // The next search waits in its third request until the window has
        // run its event loop for a while.
        h.meter.SetValue(4, FloatBytes(5.0f));
        std::promise<void> answerThird;
        const std::shared_future<void> thirdAnswered = answerThird.get_future().share();
        std::atomic<int> requests{0};
        h.transport.SetResponder([&, answer = h.meter.Responder()](const RecordedExchange& e) {
            if (++requests == 3) thirdAnswered.wait_for(std::chrono::seconds(10));
            return answer(e);
        });
        auto* field = static_cast<QTextEdit*>(dlg.GetDlgItem(IDC_DEAD_ZONE)->Widget());
        PaintRecorder recorder(field->viewport(), [&] { return FieldText(dlg, IDC_DEAD_ZONE); });
        const auto chosenAt = PaintRecorder::Clock::now();
        ASSERT_TRUE(h.ChooseDevice(dlg, "Узел", "Счетчик"));
        const bool reached = fw::test::WaitUntil([&] { return requests >= 3; }, 5000);
        for (int i = 0; i < 5; ++i) fw::test::ProcessEvents();
        answerThird.set_value();
        ASSERT_TRUE(reached);
        ASSERT_TRUE(fw::test::WaitUntil(
            [&] { return dlg.Busy == 0 && dlg.WorkerCommand != kWorkerRunJob; }, 5000));
        fw::test::ProcessEvents();

        EXPECT_EQ(dlg.DeviceFound, 1);
        ASSERT_FALSE(recorder.Paints().empty());
        EXPECT_EQ(recorder.Paints().back().shown, "18.000000");
        for (const PaintRecorder::Paint& p : recorder.Paints())
            if (p.shown != "18.000000")
                EXPECT_GE(p.at - chosenAt, std::chrono::milliseconds(30)) << "'" << p.shown << "'";
    });
}

// Called on the window thread, the clearing waits until the window serves
// its queue: a choice hands the search to the worker first.
TEST(MainWindowPaint, TheWindowThreadsClearingIsQueued) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        const std::string filled = FieldText(dlg, IDC_NET_ADDRESS);
        ASSERT_FALSE(filled.empty());
        dlg.ClearFields();
        dlg.MarkFieldsUnknown();
        EXPECT_EQ(FieldText(dlg, IDC_NET_ADDRESS), filled);
        fw::ServeSentCalls();
        EXPECT_EQ(FieldText(dlg, IDC_NET_ADDRESS), "");
    });
}

}  // namespace
