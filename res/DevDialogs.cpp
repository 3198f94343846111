// Templates of the device settings dialogs: output usage modes, indication
// composition, calibration coefficients and password entry.
#include "res/DialogTemplates.h"
#include "res/ResourceIds.h"
#include "res/TemplateStyles.h"

namespace res {

using namespace fw;
using enum fw::ControlKind;

// The using directive stays inside the function because the dialogs reuse ID names: IDC_CLOSE is
// IDOK here but IDCANCEL in maindlg. Both mode lists are empty in the table; their entries come
// from InitialListItems under this dialog's number. The write button starts disabled, while the
// read button can be used at once.
DialogTemplate OutputModesTemplate() {
    using namespace outmodes;
    DialogTemplate t;
    t.id = IDD_OUTPUT_MODES;
    t.cx = 334;
    t.cy = 63;
    t.caption = "Режимы использования выходов";
    t.style = kModalDialog;
    t.controls = {
        {IDC_F1_LABEL, Static, "Выход F1:", 13, 11, 34, 8},
        {IDC_F1_MODE, ComboDropList, "", 13, 21, 126, 131, kTab},
        {IDC_F2_LABEL, Static, "Выход F2:", 139, 11, 34, 8},
        {IDC_F2_MODE, ComboDropList, "", 139, 21, 126, 155, kTab},
        {IDC_READ, PushButton, "Прочитать режимы", 13, 36, 124, 14, kTab},
        {IDC_WRITE, PushButton, "Записать режимы", 139, 36, 124, 14, kTab | kStyleDisabled},
        {IDC_STATIC, StaticFrame, "", 7, 7, 263, 50},
        {IDC_CLOSE, PushButton, "Закрыть", 277, 7, 50, 14, kTab},
    };
    return t;
}

// The list view gets neither columns nor rows here, so whoever opens the window must fill it.
// Unlike the output modes dialog, the write button starts enabled. The close button carries IDOK,
// so closing arrives as OK and not as Cancel.
DialogTemplate IndicationTemplate() {
    using namespace indication;
    DialogTemplate t;
    t.id = IDD_INDICATION;
    t.cx = 246;
    t.cy = 121;
    t.caption = "Состав индицируемых параметров";
    t.style = kModalDialog;
    t.controls = {
        {IDC_LIST, ListView, "", 15, 12, 158, 83, kStyleBorder | kTab},
        {IDC_READ, PushButton, "Прочитать", 16, 97, 77, 14, kTab},
        {IDC_WRITE, PushButton, "Записать", 95, 97, 77, 14, kTab},
        {IDC_STATIC, StaticFrame, "", 7, 7, 174, 107},
        {IDC_CLOSE, DefPushButton, "Закрыть", 189, 7, 50, 14, kTab},
    };
    return t;
}

DialogTemplate CalibCoeffTemplate() {
    using namespace calib;
    constexpr uint32_t kReadOnlyField = kTextBox | kStyleReadOnly;
    DialogTemplate t;
    t.id = IDD_CALIB_COEFF;
    t.cx = 149;
    t.cy = 93;
    t.caption = "Калибровочные коэффициенты";
    t.style = kModalDialog;
    t.controls = {
        // Each field with the name the report gives it, on its left; the
        // fields move right to make room for the names inside the frame.
        {IDC_CODE1_LABEL, Static, "U1", 11, 16, 11, 8, kStyleNoTabStop},
        {IDC_CODE1, RichEdit, "", 23, 13, 55, 14, kReadOnlyField},
        {IDC_FLOW1_LABEL, Static, "Q1", 11, 33, 11, 8, kStyleNoTabStop},
        {IDC_FLOW1, RichEdit, "", 23, 30, 55, 14, kReadOnlyField},
        {IDC_CODE2_LABEL, Static, "U2", 11, 50, 11, 8, kStyleNoTabStop},
        {IDC_CODE2, RichEdit, "", 23, 47, 55, 14, kReadOnlyField},
        {IDC_FLOW2_LABEL, Static, "Q2", 11, 68, 11, 8, kStyleNoTabStop},
        {IDC_FLOW2, RichEdit, "", 23, 65, 55, 14, kReadOnlyField},
        {IDC_READ, PushButton, "Прочитать", 92, 7, 50, 14, kTab},
        {IDC_CLOSE, DefPushButton, "Закрыть", 92, 72, 50, 14, kTab},
        {IDC_STATIC, StaticFrame, "", 7, 7, 78, 79},
    };
    return t;
}

// Only the entry field has an ID of its own; the buttons use the standard IDOK and IDCANCEL. OK is
// the default button. The button row starts at y 36, exactly where the frame ends (7 + 29).
DialogTemplate PasswordTemplate() {
    using namespace password;
    DialogTemplate t;
    t.id = IDD_PASSWORD;
    t.cx = 163;
    t.cy = 58;
    t.caption = "Пароль";
    t.style = kModalDialog;
    t.controls = {
        {IDC_STATIC, Static, "Введите пароль:", 11, 9, 57, 8},
        {IDC_PASSWORD, Edit, "", 11, 18, 58, 14, kTextBox | kStylePassword},
        {IDOK, DefPushButton, "OK", 55, 36, 50, 14, kTab},
        {IDCANCEL, PushButton, "Отмена", 106, 36, 50, 14, kTab},
        {IDC_STATIC, StaticFrame, "", 7, 7, 149, 29},
    };
    return t;
}

}  // namespace res
