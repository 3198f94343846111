/*
 * Turns the Qt events of a dialog's top-level window and its client area into calls on the owning
 * CDialog, so the dialog decides what happens. Enter, Escape and the close box do not close the
 * window by themselves; they arrive at SendDialogKey or OnClose. done() has no effect until
 * AllowDone has been called. SetParts supplies the two child widgets that resizeEvent lays out.
 */
#include "framework/DialogWindow.h"

#include "framework/Dialog.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

namespace fw {

CDialogWindow::CDialogWindow(CDialog& owner, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_owner(owner) {}

void CDialogWindow::done(int result) {
    // Only EndDialog ends the run; Qt's own ways to close go through the
    // dialog's handlers first.
    if (!m_allowDone) return;
    QDialog::done(result);
}

void CDialogWindow::reject() { m_owner.OnClose(); }

void CDialogWindow::accept() { m_owner.SendCommand(IDOK); }

// Only stores the pointers; the positions follow at the next resizeEvent.
void CDialogWindow::SetParts(QWidget* menuBar, QWidget* client) {
    m_menuBar = menuBar;
    m_client = client;
}

int CDialogWindow::MenuHeight() const { return m_menuBar ? m_menuBar->sizeHint().height() : 0; }

void CDialogWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int menu = MenuHeight();
    if (m_menuBar) m_menuBar->setGeometry(0, 0, width(), menu);
    // With a 22-pixel menu bar, a 400 by 300 window leaves the client area 400 by 278 at y = 22.
    if (m_client) m_client->setGeometry(0, menu, width(), height() - menu);
}

void CDialogWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !alt) {
        m_owner.SendDialogKey(Qt::Key_Return);
    } else if (key == Qt::Key_Escape) {
        m_owner.SendDialogKey(Qt::Key_Escape);
    } else if (key == Qt::Key_Space && alt) {
        if (m_owner.HasSystemMenu()) m_owner.ShowSystemMenu(mapToGlobal(QPoint(0, 0)));
    } else {
        QWidget::keyPressEvent(event);  // not QDialog's: Enter and Escape are ours
        return;
    }
    event->accept();
}

void CDialogWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; closing is left to OnClose.
    event->ignore();
    m_owner.OnClose();
}

void CDialogWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on minimise or restore, and are
    // not reported.
    if (!event->spontaneous()) m_owner.OnShowWindow(true);
}

void CDialogWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous()) m_owner.OnShowWindow(false);
}

CClientArea::CClientArea(CDialog& owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
    setAutoFillBackground(true);
}

void CClientArea::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    m_owner.OnPaint(painter);
}

void CClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_owner.IsWindow()) m_owner.OnSize(width(), height());
}

void CClientArea::contextMenuEvent(QContextMenuEvent* event) {
    if (m_owner.HasSystemMenu()) {
        m_owner.ShowSystemMenu(event->globalPos());
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace fw
