#include "mainwnd/PaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace mainwnd {

CPaintPacer::CPaintPacer(std::chrono::milliseconds period, std::function<bool()> stillHeld)
    : m_stillHeld(std::move(stillHeld)) {
    m_period.setSingleShot(true);
    m_period.setInterval(period);
    QObject::connect(&m_period, &QTimer::timeout, this, [this] { OnPeriodEnd(); });
}

void CPaintPacer::Attach(QWidget* window) {
    if (m_window == window) return;
    if (m_window) m_window->removeEventFilter(this);
    m_window = window;
    m_holding = false;
    m_owed = false;
    m_period.stop();
    if (window) window->installEventFilter(this);
}

void CPaintPacer::Hold() { m_holding = true; }

void CPaintPacer::PaintNow() {
    m_holding = false;
    m_owed = false;
    m_period.stop();
    Paint();
}

bool CPaintPacer::eventFilter(QObject* watched, QEvent* event) {
    // Qt asks a window for its paint with one update request at a time and
    // asks again only after that paint: one request held here holds them all.
    if (event->type() != QEvent::UpdateRequest || watched != m_window || m_painting || !m_holding)
        return false;
    m_owed = true;
    if (!m_period.isActive()) m_period.start();
    return true;
}

void CPaintPacer::OnPeriodEnd() {
    if (m_stillHeld && !m_stillHeld()) m_holding = false;
    if (!std::exchange(m_owed, false)) return;
    Paint();
    // Painting again in a period if more changes while the hold lasts.
}

void CPaintPacer::Paint() {
    if (!m_window) return;
    m_painting = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window, &request);
    m_painting = false;
}

}  // namespace mainwnd
