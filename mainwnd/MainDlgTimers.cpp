// Timers of the main window, the activity lamps, the status picture and the
// paint of the window.
#include "mainwnd/MainDlg.h"

#include "framework/Control.h"
#include "framework/MessageBox.h"
#include "framework/Resources.h"
#include "framework/UiThread.h"
#include "res/ResourceIds.h"

#include <QPainter>
#include <QStyle>
#include <QWidget>

#include <chrono>

using namespace res::maindlg;

namespace {

constexpr int kLampSize = 12;
constexpr int kLampFlashMs = 50;

}  // namespace

void CMainDlg::OnTimer(int id) {
    switch (id) {
        case ID_TIMER_STATUS_IDLE:
            KillTimer(id);
            ShowStatusPicture(res::IDB_STATUS_IDLE);
            break;
        case ID_TIMER_CONTROLS:
            KillTimer(id);
            UpdateControls(ControlsEnabled != 0);
            // The button that started the running job stays usable whenever this
            // tick comes: a second press is how the user stops the job.
            if (ControlsEnabled == 0)
                if (const int trigger = TriggerControl) EnableDlgItem(trigger, true);
            break;
        case ID_TIMER_ACTIVITY1:
            KillTimer(id);
            SetActivityLamp(1, true);
            SetTimer(ID_TIMER_LAMP1_OFF, kLampFlashMs);
            break;
        case ID_TIMER_ACTIVITY2:
            KillTimer(id);
            SetActivityLamp(2, true);
            SetTimer(ID_TIMER_LAMP2_OFF, kLampFlashMs);
            break;
        case ID_TIMER_LAMP1_OFF:
            KillTimer(id);
            SetActivityLamp(1, false);
            break;
        case ID_TIMER_LAMP2_OFF:
            KillTimer(id);
            SetActivityLamp(2, false);
            break;
        case ID_TIMER_TICK:
            ShowReadout();  // the dialling time and the age of old values
            break;
        case ID_TIMER_SEARCH_PROGRESS:
            KillTimer(id);
            ShowOwedSearchProgress();
            break;
        default:
            break;
    }
    fw::CDialog::OnTimer(id);
}

void CMainDlg::SetActivityLamp(int lamp, bool lit) {
    if (lamp != 1 && lamp != 2) return;
    fw::CStatic* control = GetStatic(lamp == 1 ? IDC_LAMP1 : IDC_LAMP2);
    if (!control) {
        fw::MessageBox(this, std::string_view("Не могу зажечь/погасить лампочку"),
                       std::string_view("Ошибка"), fw::MB_OK | fw::MB_ICONERROR);
        return;
    }
    // The framework keeps the pictures once decoded; the control draws the
    // icon at its own 12 x 12 size. A flash only changes the picture: the
    // lamps were placed when the window was set up and shown.
    control->SetIcon(lit ? res::IDI_LAMP_LIT : res::IDI_LAMP_DARK);
}

bool CMainDlg::LampFlashDue(int timerId) {
    if (timerId != ID_TIMER_ACTIVITY1 && timerId != ID_TIMER_ACTIVITY2) return true;
    std::atomic<int64_t>& lastStart = m_lampFlashAt[timerId == ID_TIMER_ACTIVITY1 ? 0 : 1];
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    const int64_t flashNs =
        std::chrono::nanoseconds(std::chrono::milliseconds(kLampFlashMs)).count();
    int64_t last = lastStart.load();
    // Whoever claims the start first flashes; the others within the flash time do not.
    while (last == 0 || now - last >= flashNs)
        if (lastStart.compare_exchange_weak(last, now)) return true;
    return false;
}

void CMainDlg::PlaceActivityLamps() {
    fw::CControl* frame = GetDlgItem(IDC_LAMP_FRAME);
    if (!frame) return;
    const QPoint topLeft = frame->GetWindowRect().topLeft();
    const struct {
        int id;
        int dx;
    } lamps[] = {{IDC_LAMP2, 15}, {IDC_LAMP1, 52}};
    for (const auto& l : lamps) {
        if (fw::CControl* lamp = GetDlgItem(l.id)) {
            lamp->MoveWindow(topLeft.x() + l.dx, topLeft.y() + 2, kLampSize, kLampSize);
            lamp->Invalidate();
        }
    }
}

void CMainDlg::DrawStatusPicture(int pictureId) {
    fw::PostToUi(static_cast<fw::CDialog*>(this), [this, pictureId] {
        fw::CStatic* picture = GetStatic(IDC_STATUS_PICTURE);
        // Repaints show the picture again; setting the same one would only
        // schedule another repaint.
        if (picture && picture->GetBitmapId() != pictureId) picture->SetBitmap(pictureId);
    });
}

void CMainDlg::OnShowWindow(bool show) {
    fw::CDialog::OnShowWindow(show);
    if (show) PlaceActivityLamps();
}

void CMainDlg::OnPaint(QPainter& painter) {
    QWidget* window = Window();
    if (window && window->isMinimized()) {
        // Where the system draws a minimised window's client area, show the
        // program icon centred in it.
        const int size = window->style()->pixelMetric(QStyle::PM_LargeIconSize);
        const QRect client = GetClientRect();
        painter.fillRect(client, window->palette().window());
        const QIcon icon = fw::LoadIcon(res::IDI_MAIN);
        icon.paint(&painter, (client.width() - size + 1) / 2, (client.height() - size + 1) / 2,
                   size, size);
        return;
    }
    fw::CDialog::OnPaint(painter);
    ShowStatusPicture(StatusPictureId);
}
