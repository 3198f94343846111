// Template of the main window: readout box, status area, value fields with
// their write buttons, and the command buttons.
#include "res/DialogTemplates.h"
#include "res/ResourceIds.h"
#include "res/TemplateStyles.h"

namespace res {

using namespace fw;
using namespace maindlg;
using enum fw::ControlKind;

namespace {

// Value fields are one line high but keep the multi-line style of rich edits.
constexpr uint32_t kValueField = kStyleMultiLine | kStyleBorder | kStyleAutoHScroll | kStyleTabStop;
// Looks like an editable field and keeps the Tab stop of kValueField, but refuses typing. It is
// used for values that have no write button beside them, such as the pulse weight and the totals.
constexpr uint32_t kValueReadOnly = kValueField | kStyleReadOnly;
// Has no Tab stop, so the version and build date labels never take the focus.
constexpr uint32_t kSunkenLabel = kStyleSunken | kStyleCentre;

}  // namespace

// Lays out the window in three columns. The groups of the left column start at x 7 and those of
// the middle one at x 89, each 79 wide, so the middle ones end at 168, just before the vertical
// line at 170. Both columns and the line end at y 281, so a change in one group's height has to be
// made up in the groups below it. A write button stands 2 units right of its field: 19 + 36 = 55,
// button at 57.
DialogTemplate MainDialogTemplate() {
    DialogTemplate t;
    t.id = IDD_MAIN;
    t.cx = 295;
    t.cy = 287;
    t.caption = "TALVIK";
    // These are the four flags of kModalDialog plus three more: the window is visible from the
    // start, can be minimized and carries the application window flag.
    t.style = kDlgPopup | kDlgVisible | kDlgCaption | kDlgSysMenu | kDlgMinimizeBox |
              kDlgModalFrame | kDlgAppWindow;
    // Must equal the id that MainMenu() sets, since RegisterAll files the menu under that number.
    t.menuId = IDR_MAIN_MENU;
    // Picture controls name their picture by number in the text field: "146" is IDI_LAMP_DARK and
    // "143" is IDB_STATUS_IDLE. The control kind decides which table the number belongs to,
    // because 146 is also the number of a bitmap. Write buttons have an empty text and no picture
    // here. The units list is empty too; its entries are in InitialListItems. The indication and
    // output mode buttons start disabled, the other command buttons enabled. There is no default
    // button, and IDC_CLOSE is IDCANCEL, so closing arrives as Cancel.
    t.controls = {
        {IDC_READOUT, RichEdit, "", 7, 7, 164, 52, kStyleReadOnly | kStyleMultiLine | kStyleBorder},
        {IDC_VERSION_LABEL, Static, "", 178, 9, 103, 11, kSunkenLabel},
        {IDC_BUILD_DATE, Static, "", 178, 22, 49, 11, kSunkenLabel},
        {IDC_LAMP_FRAME, StaticFrame, "", 228, 22, 53, 11, kStyleSunken},
        // The lamps are moved onto the frame when the window is shown; these
        // rectangles only put them there from the start.
        {IDC_LAMP2, IconStatic, "146", 238, 23, 8, 7},
        {IDC_LAMP1, IconStatic, "146", 263, 23, 8, 7},
        {IDC_STATUS_PICTURE, BitmapStatic, "143", 178, 35, 49, 20},
        {IDC_STATIC, EtchedHorz, "", 7, 62, 279, 1},
        {IDC_STATIC, EtchedVert, "", 170, 63, 1, 218},

        {IDC_STATIC, GroupBox, "Настройки", 7, 65, 79, 110},
        {IDC_NET_ADDRESS_LABEL, Static, "Сетевой адрес:", 19, 73, 53, 8},
        {IDC_NET_ADDRESS, RichEdit, "", 19, 81, 36, 14, kValueField},
        {IDC_WRITE_NET_ADDRESS, BitmapButton, "", 57, 82, 18, 13, kTab},
        {IDC_DEAD_ZONE_LABEL, Static, "Зона нечувств.м3/ч:", 11, 98, 70, 8},
        {IDC_DEAD_ZONE, RichEdit, "", 19, 106, 36, 14, kValueField},
        {IDC_WRITE_DEAD_ZONE, BitmapButton, "", 57, 107, 18, 13, kTab},
        {IDC_PULSE_WEIGHT_LABEL, Static, "Вес импульса:", 19, 123, 50, 8},
        {IDC_PULSE_WEIGHT, RichEdit, "", 19, 132, 36, 14, kValueReadOnly},
        {IDC_DIAMETER_LABEL, Static, "Усл. диаметр:", 19, 148, 49, 8},
        {IDC_DIAMETER, RichEdit, "", 19, 157, 36, 14, kValueReadOnly},

        {IDC_STATIC, GroupBox, "Индикация", 7, 176, 79, 75},
        {IDC_DISPLAY_TIME_LABEL, Static, "Время индикации:", 19, 184, 63, 8},
        {IDC_DISPLAY_TIME, RichEdit, "", 19, 192, 36, 14, kValueField},
        {IDC_WRITE_DISPLAY_TIME, BitmapButton, "", 57, 192, 18, 13, kTab},
        {IDC_DISPLAY_FILTER_LABEL, Static, "Пост.фильт.инд.:", 19, 208, 58, 8},
        {IDC_DISPLAY_FILTER, RichEdit, "", 19, 216, 36, 14, kValueField},
        {IDC_WRITE_DISPLAY_FILTER, BitmapButton, "", 57, 216, 18, 13, kTab},
        {IDC_INDICATION, PushButton, "Состав индикации", 10, 233, 74, 14, kTab | kStyleDisabled},

        {IDC_STATIC, GroupBox, "Выходы", 7, 253, 79, 28},
        {IDC_OUTPUT_MODES, PushButton, "Использование", 16, 262, 62, 14, kTab | kStyleDisabled},

        {IDC_STATIC, GroupBox, "Компараторы", 89, 65, 79, 84},
        {IDC_COMPARATOR1_LABEL, Static, "Уров. комп.1,м3/ч:", 97, 73, 66, 8},
        {IDC_COMPARATOR1, RichEdit, "", 97, 81, 36, 14, kValueField},
        {IDC_WRITE_COMPARATOR1, BitmapButton, "", 135, 82, 18, 13, kTab},
        {IDC_COMPARATOR2_LABEL, Static, "Уров. комп.2,м3/ч:", 97, 98, 66, 8},
        {IDC_COMPARATOR2, RichEdit, "", 97, 106, 36, 14, kValueField},
        {IDC_WRITE_COMPARATOR2, BitmapButton, "", 135, 107, 18, 13, kTab},

        {IDC_STATIC, GroupBox, "Итоги", 89, 151, 79, 130},
        {IDC_TOTAL_PLUS_LABEL, Static, "Интеграл V+:", 101, 159, 46, 8},
        {IDC_TOTAL_PLUS, RichEdit, "", 101, 167, 54, 14, kValueReadOnly},
        {IDC_TOTAL_MINUS_LABEL, Static, "Интеграл V- :", 101, 183, 46, 8},
        {IDC_TOTAL_MINUS, RichEdit, "", 101, 191, 54, 14, kValueReadOnly},
        {IDC_TOTAL_LABEL, Static, "Интеграл V:", 101, 207, 42, 8},
        {IDC_TOTAL, RichEdit, "", 101, 215, 54, 14, kValueReadOnly},
        {IDC_UNITS_LABEL, Static, "Ед. измерения:", 105, 231, 53, 8},
        {IDC_UNITS, ComboDropList, "", 105, 239, 49, 76, kTab},
        {IDC_RUNNING_TIME_LABEL, Static, "Время нараб. (мин):", 96, 254, 68, 8},
        {IDC_RUNNING_TIME, RichEdit, "", 96, 262, 69, 14, kValueReadOnly},

        {IDC_SAVE_REPORT, PushButton, "Сохранить как...", 183, 70, 91, 13, kTab},
        {IDC_POLL_CURRENT, CheckBox, "Запрашивать текущие\r\nзначения", 183, 87, 93, 17,
         kTab | kStyleMultiLine},
        {IDC_PASSWORD, PushButton, "Пароль", 207, 109, 45, 13, kTab},
        {IDC_STATIC, EtchedHorz, "", 173, 148, 107, 1},

        {IDC_STATIC, GroupBox, "Токовый выход", 177, 151, 104, 63},
        {IDC_UPPER_LIMIT_LABEL, Static, "Верхн. предел расхода, м3/ч:", 179, 159, 100, 8},
        {IDC_UPPER_LIMIT, RichEdit, "", 206, 168, 36, 14, kValueField},
        // The limits are shown but never written: their write buttons stay hidden.
        {IDC_WRITE_UPPER_LIMIT, BitmapButton, "", 244, 169, 18, 13, kTab | kStyleHidden},
        {IDC_LOWER_LIMIT_LABEL, Static, "Нижн. предел расхода, м3/ч:", 179, 184, 99, 8},
        {IDC_LOWER_LIMIT, RichEdit, "", 206, 193, 36, 14, kValueField},
        {IDC_WRITE_LOWER_LIMIT, BitmapButton, "", 244, 194, 18, 13, kTab | kStyleHidden},
        {IDC_CALIB_COEFF, PushButton, "Калибр. коэффициенты", 179, 220, 100, 14, kTab},

        {ID_HELP, PushButton, "HELP", 190, 267, 48, 14, kTab},
        {IDC_CLOSE, PushButton, "Закрыть", 240, 267, 48, 14, kTab},
        {IDC_STATUS_TEXT, RichEdit, "", 175, 247, 106, 14, kStyleMultiLine | kStyleHidden},
    };
    return t;
}

}  // namespace res
