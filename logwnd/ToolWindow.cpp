/*
 * Keeps a top-level window's place in the settings and runs its periodic refresh only while it can
 * be seen. Showing, minimising and restoring lead to FollowVisibility, which compares the window's
 * state with the timer and starts or stops it. The geometry is read once, in the constructor, and
 * written at each hide, or in the destructor when the window is still up.
 */
#include "logwnd/ToolWindow.h"

#include "base/AtomicFile.h"
#include "base/Profile.h"
#include "framework/MessageBox.h"
#include "report/SystemMessage.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

namespace logwnd {

// geometryKey is kept as a pointer, not copied: its text must outlive the window, which uses it
// again to store the geometry.
CToolWindow::CToolWindow(fw::CDialog& host, QWidget* parent, const char* geometryKey,
                         const QString& title, QSize defaultSize)
    : QWidget(parent, Qt::Window), host_(host), geometryKey_(geometryKey) {
    setWindowTitle(title);
    RestoreGeometry(defaultSize);
    refresh_.setInterval(kRefreshPeriodMs);
    connect(&refresh_, &QTimer::timeout, this, [this] { Refresh(); });
}

CToolWindow::~CToolWindow() {
    // Once the base destructor runs, hideEvent of this class is no longer reached, so a window
    // still shown stores its place here.
    if (isVisible()) StoreGeometry();
}

void CToolWindow::Open() {
    Refresh();
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    FollowVisibility();
}

void CToolWindow::FollowVisibility() {
    const bool inSight = isVisible() && !isMinimized();
    // Several events can report one change; when the timer already matches, nothing is refreshed
    // again.
    if (inSight == refresh_.isActive()) return;
    if (!inSight) {
        refresh_.stop();
        return;
    }
    Refresh();
    refresh_.start();
}

// Minimising hides the window (a spontaneous hide) and restoring shows it
// again, without a call of Open: the timer follows these events.
void CToolWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FollowVisibility();
}

void CToolWindow::hideEvent(QHideEvent* event) {
    // Stopped directly, not through FollowVisibility: in a spontaneous hide Qt can still report
    // the window as visible.
    refresh_.stop();
    StoreGeometry();
    QWidget::hideEvent(event);
}

void CToolWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) FollowVisibility();
}

// "x,y,width,height" of the frame's client area.
void CToolWindow::RestoreGeometry(QSize defaultSize) {
    resize(defaultSize);
    const std::string text = fw::GetProfileString(kLogSection, geometryKey_, "");
    int x = 0, y = 0, w = 0, h = 0;
    // "10,20,640" gives 3 numbers, so the default size stays.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w < 100 || h < 80) return;
    const QRect wanted(x, y, w, h);
    // A place on a screen that is gone falls back to the default.
    const QScreen* screen = QGuiApplication::screenAt(wanted.center());
    // Only the position is given up; the saved size is used either way.
    if (screen)
        setGeometry(wanted);
    else
        resize(wanted.size());
}

void CToolWindow::StoreGeometry() {
    const QRect g = geometry();
    const std::string text = std::to_string(g.x()) + "," + std::to_string(g.y()) + "," +
                             std::to_string(g.width()) + "," + std::to_string(g.height());
    fw::WriteProfileString(kLogSection, geometryKey_, text);
}

bool CToolWindow::SaveCsv(const std::string& text, const std::string& defaultName) {
    fw::SaveFileRequest request;
    request.title = "Сохранить...";
    request.filter = "Файлы CSV (*.csv)";
    request.defaultExt = "csv";
    request.defaultName = defaultName;
    request.confirmOverwrite = true;
    const std::optional<std::string> chosen = fw::SaveFileDialog(&host_, request);
    // An empty name counts as a cancel: false, without a message.
    if (!chosen || chosen->empty()) return false;
    const fw::AtomicWriteResult written = fw::WriteFileAtomically(*chosen, text);
    if (!written.Ok()) report::ShowSystemError(&host_, written.systemError);
    return written.Ok();
}

}  // namespace logwnd
