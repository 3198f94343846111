// What the two log windows share: a modeless top-level window over the main
// window that remembers its geometry in the settings file, refreshes on a
// timer (at most ten times a second) while it is on screen and not
// minimised, and saves CSV text through the save dialog.
#pragma once

#include <QTimer>
#include <QWidget>

#include <string>

namespace fw {
class CDialog;
}

namespace logwnd {

inline constexpr const char* kLogSection = "Settings\\Log";
inline constexpr int kRefreshPeriodMs = 100;  // ten refreshes a second at most

class CToolWindow : public QWidget {
public:
    // host: the main window, owner of the save dialog and the boxes;
    // geometryKey: the key in "Settings\Log".
    CToolWindow(fw::CDialog& host, QWidget* parent, const char* geometryKey, const QString& title,
                QSize defaultSize);
    ~CToolWindow() override;

    // Shows the window (restored to its last place the first time) and
    // brings it to the front.
    void Open();
    // Asks for a file name and writes text to it; false when cancelled or
    // failed (the system's message shown).
    bool SaveCsv(const std::string& text, const std::string& defaultName);
    // The refresh the timer runs; tests call it directly.
    virtual void Refresh() = 0;
    // The refresh timer runs.
    bool Refreshing() const { return refresh_.isActive(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    fw::CDialog& Host() { return host_; }

private:
    void RestoreGeometry(QSize defaultSize);
    void StoreGeometry();
    // Runs the timer while the window is in sight, stops it otherwise; a
    // window coming back into sight is brought up to date at once.
    void FollowVisibility();

    fw::CDialog& host_;
    const char* geometryKey_;
    QTimer refresh_;
    bool placed_ = false;
};

}  // namespace logwnd
