// Templates of the channel settings and the remote modem setup.
#include "res/DialogTemplates.h"
#include "res/ResourceIds.h"
#include "res/TemplateStyles.h"

namespace res {

using namespace fw;
using enum fw::ControlKind;

// Describes the dialog as data: size and caption first, then one row per control with id, kind,
// text, position, size and, where needed, styles. Rows with IDC_STATIC share one id, so code
// cannot tell them apart by it; the labels for attempts and pause have ids of their own.
DialogTemplate ChannelTemplate() {
    using namespace channel;
    DialogTemplate t;
    t.id = IDD_CHANNEL;
    t.cx = 182;
    // The height follows from the rows at the bottom. The modem time-out box ends at 179 + 14 =
    // 193, the poll period box spans 197 to 211 and the buttons 217 to 231, leaving 7 units.
    // Another row there needs the buttons moved down and this value raised.
    t.cy = 238;
    t.caption = "Настройки канала связи";
    t.style = kModalDialog;
    t.controls = {
        {IDC_STATIC, GroupBox, "", 9, 1, 163, 37},
        {IDC_STATIC, Static, "СОМ - порт:", 25, 8, 61, 8},
        {IDC_PORT, ComboDropList, "", 25, 18, 64, 209, kTab | kStyleVScroll},
        {IDC_STATIC, Static, "Скорость обмена:", 91, 8, 62, 8},
        {IDC_SPEED, ComboDropList, "", 91, 18, 64, 104, kTab},
        {IDC_ATTEMPTS, Edit, "", 9, 41, 17, 12, kTextBox},
        {IDC_ATTEMPTS_LABEL, Static, "Число попыток запросов", 28, 43, 87, 8},
        {IDC_PAUSE, Edit, "", 9, 56, 17, 12, kTextBox},
        {IDC_PAUSE_LABEL, Static, "Длит-ть между повторами запросов (сек)", 28, 58, 142, 8},
        {IDC_STATIC, Static, "Строка инициализации местного модема:", 8, 72, 144, 8},
        {IDC_INIT_STRING, Edit, "", 8, 81, 164, 14, kTextBox},
        {IDC_DEFAULT_INIT_STRING, PushButton, "Восстановить строку по умолчанию", 8, 97, 164, 14,
         kTab},
        {IDC_STATIC, GroupBox, "Режим набора номера:", 11, 113, 156, 27},
        {IDC_TONE, RadioButton, "Тональный", 31, 125, 54, 10, kTab},
        {IDC_PULSE, RadioButton, "Импульсный", 91, 125, 59, 10, kTab},
        {IDC_STATIC, GroupBox, "Аппаратный тайм-аут на чтение (мс):", 11, 140, 156, 27},
        {IDC_USE_CALC_TIMEOUT, CheckBox, "Использовать расчетный", 16, 152, 103, 10, kTab},
        {IDC_HW_TIMEOUT, Edit, "", 123, 150, 40, 14, kTextBox},
        {IDC_STATIC, Static, "Тайм-аут на модемное соединение: (сек.)", 11, 169, 142, 8},
        {IDC_MODEM_TIMEOUT, Edit, "", 70, 179, 40, 14, kTextBox},
        // Below the modem time-out, so that the buttons move down and nothing overlaps.
        {IDC_STATIC, Static, "Период опроса (мс):", 11, 200, 72, 8},
        {IDC_POLL_PERIOD, Edit, "", 85, 197, 50, 14, kTextBox},
        {IDOK, DefPushButton, "OK", 78, 217, 50, 14, kTab},
        {IDCANCEL, PushButton, "Отмена", 130, 217, 50, 14, kTab},
    };
    return t;
}

// Built like the channel template, but with the buttons in a column on the right. The using
// directive stays inside the function so that this dialog's ids do not mix with those of the
// channel dialog.
DialogTemplate RemoteModemTemplate() {
    using namespace remotemodem;
    DialogTemplate t;
    t.id = IDD_REMOTE_MODEM;
    // The group box ends at 7 + 223 = 230 and the buttons run from 237 to 287, which leaves 7
    // units at the right edge.
    t.cx = 294;
    t.cy = 58;
    t.caption = "Настройка удаленного модема";
    t.style = kModalDialog;
    t.controls = {
        {IDC_STATIC, GroupBox, "Строка инициализации:", 7, 7, 223, 45},
        {IDC_INIT_STRING, Edit, "", 13, 17, 212, 14, kTextBox},
        {IDC_DEFAULT_INIT_STRING, PushButton, "Восстановить строку по умолчанию", 13, 33, 211, 14,
         kTab},
        {IDOK, DefPushButton, "OK", 237, 11, 50, 14, kTab},
        {IDCANCEL, PushButton, "Отмена", 237, 28, 50, 14, kTab},
    };
    return t;
}

}  // namespace res
