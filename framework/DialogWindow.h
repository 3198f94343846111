// The widgets behind a running CDialog (internal to the framework).
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace fw {

class CDialog;

// The top-level window of a dialog: routes keys, the close box, showing and
// hiding to its CDialog.
class CDialogWindow : public QDialog {
public:
    CDialogWindow(CDialog& owner, QWidget* parent, Qt::WindowFlags flags);
    CDialog& Owner() const { return m_owner; }
    // Set when the dialog itself ends the run (EndDialog).
    void AllowDone() { m_allowDone = true; }

    void done(int result) override;
    void reject() override;
    void accept() override;

    // The menu bar on top and the client area below it, laid out on resize.
    void SetParts(QWidget* menuBar, QWidget* client);
    int MenuHeight() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CDialog& m_owner;
    bool m_allowDone = false;
    QWidget* m_menuBar = nullptr;
    QWidget* m_client = nullptr;
};

// The client area below the menu bar: parent of the controls, painted and
// resized through CDialog.
class CClientArea : public QWidget {
public:
    CClientArea(CDialog& owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CDialog& m_owner;
};

// Calls a function for events of the widget it is installed on.
class CEventWatcher : public QObject {
public:
    using Callback = std::function<bool(QObject*, QEvent*)>;  // true: eat the event
    CEventWatcher(QObject* parent, Callback callback)
        : QObject(parent), m_callback(std::move(callback)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return m_callback(watched, event);
    }

private:
    Callback m_callback;
};

// A button that draws one of four pictures instead of text.
class CPictureButton : public QPushButton {
public:
    explicit CPictureButton(QWidget* parent) : QPushButton(parent) {}
    void SetPictures(QPixmap normal, QPixmap pressed, QPixmap focused, QPixmap disabled);
    bool HasPictures() const { return !m_normal.isNull(); }
    QPixmap Current() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_normal, m_pressed, m_focused, m_disabled;
};

// A radio button that a click does not check: the dialog sets the checks.
class CIndependentRadio : public QRadioButton {
public:
    explicit CIndependentRadio(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }

protected:
    void nextCheckState() override {}
};

}  // namespace fw

#include "framework/DialogTemplate.h"
#include "framework/DialogUnits.h"

#include <memory>

namespace fw {
class CControl;
// The composite of four number fields behind CIPAddressCtrl.
QWidget* CreateIpAddressWidget(QWidget* parent);
// The widget and the control object for one control of a template, placed
// in the client area.
std::unique_ptr<CControl> CreateControl(CDialog& owner, const ControlTemplate& tmpl,
                                        QWidget* client, const DialogBaseUnits& units);
// Frames and group boxes lie beneath the other controls and let clicks through.
bool IsBackgroundKind(ControlKind kind);
}  // namespace fw
