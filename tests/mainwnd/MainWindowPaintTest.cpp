// How the main window paints: at a search's end at once, and only what the
// search changed; a field's new text, state or colour repaints the field
// alone (or nothing, when it has that colour already); and the window's own work for a
// choice of a meter waits until the search has been handed to the worker.
#include "tests/support/window/MainWindowHarness.h"

#include "framework/Control.h"
#include "framework/EditControls.h"
#include "framework/UiThread.h"
#include "framework/testing/TestDriver.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace res::maindlg;
using namespace test_support;

namespace {

// Records what a widget showed each time it was painted.
class PaintRecorder : public QObject {
public:
    PaintRecorder(QWidget* painted, std::function<std::string()> shown)
        : m_painted(painted), m_shown(std::move(shown)) {
        painted->installEventFilter(this);
    }
    ~PaintRecorder() override {
        if (m_painted) m_painted->removeEventFilter(this);
    }
    const std::vector<std::string>& Shown() const { return m_texts; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_painted && event->type() == QEvent::Paint) m_texts.push_back(m_shown());
        return false;
    }

private:
    QPointer<QWidget> m_painted;
    std::function<std::string()> m_shown;
    std::vector<std::string> m_texts;
};

std::string FieldText(CMainDlg& dlg, int id) { return dlg.GetDlgItemText(id); }

// The search's repaint paints the filled fields at once (the window thread
// serving the worker's calls, no event of its own processed), and nothing
// the search did not change: the polling box keeps its picture.
TEST(MainWindowPaint, ASearchsRepaintPaintsWhatItChangedAtOnce) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.meter.SetValue(4, FloatBytes(10.0f));  // the dead zone, l/s: 36 m3/h
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        ASSERT_EQ(FieldText(dlg, IDC_DEAD_ZONE), "36.000000");
        fw::test::ProcessEvents();  // everything painted as it stands

        h.meter.SetValue(4, FloatBytes(5.0f));
        auto* field = static_cast<QTextEdit*>(dlg.GetDlgItem(IDC_DEAD_ZONE)->Widget());
        PaintRecorder fieldPaints(field->viewport(), [&] { return FieldText(dlg, IDC_DEAD_ZONE); });
        PaintRecorder boxPaints(dlg.GetDlgItem(IDC_POLL_CURRENT)->Widget(), [] { return ""; });
        dlg.StartDeviceSearch();
        ASSERT_TRUE(fw::WaitServing(
            [&] { return dlg.Busy == 0 && dlg.WorkerCommand != kWorkerRunJob; }, 5000));
        fw::ServeSentCalls();
        EXPECT_EQ(dlg.DeviceFound, 1);
        EXPECT_EQ(fieldPaints.Shown(), std::vector<std::string>{"18.000000"});
        EXPECT_TRUE(boxPaints.Shown().empty());
    });
}

// The widgets painted beneath a widget unless it is opaque: its parent and
// the group boxes it lies in.
std::vector<QWidget*> WidgetsBeneath(QWidget* window, QWidget* widget) {
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    std::vector<QWidget*> beneath{widget->parentWidget()};
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        if (QRect(box->mapTo(window, QPoint(0, 0)), box->size()).intersects(area))
            beneath.push_back(box);
    return beneath;
}

TEST(MainWindowPaint, AFieldsChangesRepaintTheFieldAlone) {
    MainWindowHarness h;
    h.meter.LoadDefaults(21);
    h.Run([&](TestMainDlg& dlg) {
        h.Search(dlg);
        fw::test::ProcessEvents();
        auto* field = static_cast<QTextEdit*>(dlg.GetDlgItem(IDC_DEAD_ZONE)->Widget());
        const std::vector<QWidget*> beneath = WidgetsBeneath(dlg.Window(), field);
        ASSERT_GE(beneath.size(), 2u);
        PaintRecorder fieldPaints(field->viewport(), [&] { return FieldText(dlg, IDC_DEAD_ZONE); });
        std::vector<std::unique_ptr<PaintRecorder>> beneathPaints;
        for (QWidget* w : beneath)
            beneathPaints.push_back(std::make_unique<PaintRecorder>(w, [] { return ""; }));

        dlg.SetDlgItemText(IDC_DEAD_ZONE, "1.500000");
        fw::test::ProcessEvents();
        EXPECT_EQ(fieldPaints.Shown(), std::vector<std::string>{"1.500000"});
        for (const auto& paints : beneathPaints) EXPECT_TRUE(paints->Shown().empty());

        // Enabled or not, it paints itself whole: still nothing beneath.
        dlg.EnableDlgItem(IDC_DEAD_ZONE, false);
        fw::test::ProcessEvents();
        dlg.EnableDlgItem(IDC_DEAD_ZONE, true);
        fw::test::ProcessEvents();
        for (const auto& paints : beneathPaints) EXPECT_TRUE(paints->Shown().empty());
        const std::size_t painted = fieldPaints.Shown().size();

        // The colour it has already: nothing to paint.
        fw::CRichEdit* edit = dlg.GetRichEdit(IDC_DEAD_ZONE);
        edit->SetBackgroundColor(edit->GetBackgroundColor());
        fw::test::ProcessEvents();
        EXPECT_EQ(fieldPaints.Shown().size(), painted);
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
