// The paint of a window at the window's pace while a job fills it: what
// changed is painted once a period (and at once when asked), not after each
// text another thread queues for it. A person cannot see twenty paints in
// two milliseconds; the window would spend more time painting than the line
// takes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

namespace mainwnd {

class CPaintPacer : public QObject {
public:
    // stillHeld is asked at each period's end: false ends the hold (the
    // job ended without asking for its paint, e.g. the line did not open).
    CPaintPacer(std::chrono::milliseconds period, std::function<bool()> stillHeld);

    // User-interface thread. The window whose paints go through here (a
    // new window of the same dialog replaces the last).
    void Attach(QWidget* window);
    // From now on the window's paints wait for the end of a period; the
    // first one too, so that a short job paints only once, at its end.
    void Hold();
    // Paints what changed at once and ends the hold.
    void PaintNow();
    bool Holding() const { return m_holding; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPeriodEnd();
    void Paint();

    std::function<bool()> m_stillHeld;
    QPointer<QWidget> m_window;
    QTimer m_period;
    bool m_holding = false;
    bool m_owed = false;      // a paint was asked for while holding
    bool m_painting = false;  // our own paint request, let through
};

}  // namespace mainwnd
