// The dialog, menu, string and list tables against the layouts the windows
// are built from.
#include "res/DialogTemplates.h"
#include "res/ListItems.h"
#include "res/Menus.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using fw::ControlKind;
using fw::ControlTemplate;
using fw::DialogTemplate;

// Compares the resource tables with literal copies of the expected layout, then checks rules that
// hold across whole dialogs: unique IDs, controls inside their dialog and no overlaps.
// FindTemplate and FindControl pick entries out of the tables, and the table-driven tests run the
// literal rows through them. A second group of tests covers the menu, the system menu's string and
// the first entries of lists. Each test asks for its tables anew, so the order of tests does not
// matter. A deliberate change of layout has to be made in the expected rows as well.
const DialogTemplate* FindTemplate(const std::vector<DialogTemplate>& all, int id) {
    auto it = std::find_if(all.begin(), all.end(), [id](const auto& t) { return t.id == id; });
    // Points into the caller's vector, so the vector must outlive the result; the tests keep it in
    // a local variable for that reason. Null means no such dialog.
    return it == all.end() ? nullptr : &*it;
}

// Controls with an ID are found by it, the others by kind and text.
const ControlTemplate* FindControl(const DialogTemplate& t, int id, ControlKind kind,
                                   const std::string& text) {
    for (const auto& c : t.controls) {
        // With a real ID the kind and text arguments are ignored. A control of the wrong kind is
        // therefore still found, and the caller's own comparison reports the difference. Without
        // an ID the first control with equal kind and text wins.
        if (id != res::IDC_STATIC ? c.id == id : (c.id == id && c.kind == kind && c.text == text))
            return &c;
    }
    // Null when nothing matches, so a caller checks the pointer before it reads through it.
    return nullptr;
}

TEST(DialogTemplates, EveryTemplateExistsOnce) {
    const auto all = res::AllDialogTemplates();
    const std::set<int> expected = {100, 105, 106, 107, 108, 109, 110, 146, 149, 153, 154, 162};
    // Keeps repeats, which a set would swallow: a dialog listed twice makes 13 entries against 12
    // expected. The size check finds repeats, and the set comparison below finds a missing or
    // foreign ID.
    std::multiset<int> ids;
    for (const auto& t : all) ids.insert(t.id);
    EXPECT_EQ(ids.size(), expected.size());
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), expected);
}

// One expected dialog. A menuId of 0 means no menu, and the style is compared as a whole, so an
// extra bit fails as much as a missing one.
struct DialogCase {
    int id;
    int cx, cy;
    const char* caption;
    int menuId;
    uint32_t style;
};

// The frame shared by the ordinary dialogs. The main window (154) and the agreement (110) spell
// out their own bits, since they differ in visibility, sizing or buttons.
constexpr uint32_t kModal = fw::kDlgPopup | fw::kDlgCaption | fw::kDlgSysMenu | fw::kDlgModalFrame;

// A new dialog needs a row here and its ID in the expected set of the test above; without the row,
// its size and style go unchecked by this table.
const DialogCase kDialogCases[] = {
    {154, 295, 287, "TALVIK", 163,
     fw::kDlgPopup | fw::kDlgVisible | fw::kDlgCaption | fw::kDlgSysMenu | fw::kDlgMinimizeBox |
         fw::kDlgModalFrame | fw::kDlgAppWindow},
    {146, 334, 63, "Режимы использования выходов", 0, kModal},
    {149, 246, 121, "Состав индицируемых параметров", 0, kModal},
    {162, 149, 93, "Калибровочные коэффициенты", 0, kModal},
    {153, 163, 58, "Пароль", 0, kModal},
    {108, 248, 188, "База узлов учета", 0, kModal},
    {107, 184, 119, "Добавить/Редактировать", 0, kModal},
    {106, 244, 156, "Создать/Редактировать", 0, kModal},
    {105, 182, 238, "Настройки канала связи", 0, kModal},
    {109, 294, 58, "Настройка удаленного модема", 0, kModal},
    {100, 235, 55, "About TALVIK", 0, kModal},
    {110, 380, 214, "Лицензионное соглашение", 0,
     fw::kDlgPopup | fw::kDlgCaption | fw::kDlgSysMenu | fw::kDlgSizingBorder |
         fw::kDlgMaximizeBox},
};

TEST(DialogTemplates, SizeCaptionMenuStyleAndFont) {
    const auto all = res::AllDialogTemplates();
    for (const auto& c : kDialogCases) {
        // Adds the dialog's ID to each failure in this round of the loop, as the checks below do
        // not name it.
        SCOPED_TRACE(c.id);
        const DialogTemplate* t = FindTemplate(all, c.id);
        // Ends the whole test, not just this round, because the lines below read through the
        // pointer. Dialogs after a missing one are then not compared.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->cx, c.cx);
        EXPECT_EQ(t->cy, c.cy);
        EXPECT_EQ(t->caption, c.caption);
        EXPECT_EQ(t->menuId, c.menuId);
        EXPECT_EQ(t->style, c.style);
        EXPECT_EQ(t->fontFace, "MS Sans Serif");
        EXPECT_EQ(t->fontPoints, 8);
    }
}

// One expected control. The dialog is part of the key because IDs repeat between dialogs: 1104 is
// a drop-down list in 154 and a static text in 100. Rows with ID -1 are found by kind and text, so
// those two must be exact for the row to match at all.
struct ControlCase {
    int dialog;
    int id;
    ControlKind kind;
    // For picture controls this is the picture's number as text, such as "143" or "128", not a
    // caption.
    const char* text;
    int x, y, cx, cy;
    // With 0 here the style is not checked at all.
    uint32_t styles;  // bits that must be set
};

using K = ControlKind;
// The bits common to the main window's value fields. A row may add to them, as 1002 does with the
// read-only bit.
constexpr uint32_t kValue = fw::kStyleMultiLine | fw::kStyleBorder | fw::kStyleAutoHScroll;

// A selection of controls, not the full list. What must hold for every control, such as lying
// inside the dialog, is tested by the loops further down.
const ControlCase kControlCases[] = {
    // Main window.
    {154, 1011, K::RichEdit, "", 7, 7, 164, 52,
     fw::kStyleReadOnly | fw::kStyleMultiLine | fw::kStyleBorder},
    {154, 1058, K::Static, "", 178, 9, 103, 11, fw::kStyleSunken | fw::kStyleCentre},
    {154, 1140, K::StaticFrame, "", 228, 22, 53, 11, fw::kStyleSunken},
    {154, 1061, K::BitmapStatic, "143", 178, 35, 49, 20, 0},
    {154, -1, K::GroupBox, "Настройки", 7, 65, 79, 110, 0},
    {154, -1, K::EtchedVert, "", 170, 63, 1, 218, 0},
    {154, 1054, K::Static, "Зона нечувств.м3/ч:", 11, 98, 70, 8, 0},
    {154, 1019, K::RichEdit, "", 19, 81, 36, 14, kValue},
    {154, 1002, K::RichEdit, "", 19, 132, 36, 14, kValue | fw::kStyleReadOnly},
    {154, 1023, K::BitmapButton, "", 57, 82, 18, 13, 0},
    {154, 1165, K::BitmapButton, "", 57, 192, 18, 13, 0},
    {154, 102, K::RichEdit, "", 97, 106, 36, 14, kValue},
    {154, 1076, K::Static, "Интеграл V- :", 101, 183, 46, 8, 0},
    {154, 1104, K::ComboDropList, "", 105, 239, 49, 76, 0},
    {154, 1101, K::PushButton, "Состав индикации", 10, 233, 74, 14, fw::kStyleDisabled},
    {154, 1095, K::PushButton, "Использование", 16, 262, 62, 14, fw::kStyleDisabled},
    {154, 1102, K::CheckBox, "Запрашивать текущие\r\nзначения", 183, 87, 93, 17, 0},
    {154, 1097, K::Static, "Верхн. предел расхода, м3/ч:", 179, 159, 100, 8, 0},
    {154, 57670, K::PushButton, "HELP", 190, 267, 48, 14, 0},
    {154, 2, K::PushButton, "Закрыть", 240, 267, 48, 14, 0},
    {154, 1005, K::RichEdit, "", 175, 247, 106, 14, fw::kStyleMultiLine | fw::kStyleHidden},
    // Output usage modes.
    {146, 1086, K::ComboDropList, "", 13, 21, 126, 131, 0},
    {146, 1097, K::Static, "Выход F2:", 139, 11, 34, 8, 0},
    {146, 1099, K::PushButton, "Записать режимы", 139, 36, 124, 14, fw::kStyleDisabled},
    {146, -1, K::StaticFrame, "", 7, 7, 263, 50, 0},
    {146, 1, K::PushButton, "Закрыть", 277, 7, 50, 14, 0},
    // Indication composition.
    {149, 1081, K::ListView, "", 15, 12, 158, 83, fw::kStyleBorder},
    {149, 1099, K::PushButton, "Записать", 95, 97, 77, 14, 0},
    {149, 1, K::DefPushButton, "Закрыть", 189, 7, 50, 14, 0},
    // Calibration coefficients and password.
    // The fields sit right of their names U1, Q1, U2, Q2.
    {162, 1136, K::RichEdit, "", 23, 47, 55, 14, fw::kStyleReadOnly},
    {162, 1213, K::Static, "U2", 11, 50, 11, 8, 0},
    {162, 1088, K::PushButton, "Прочитать", 92, 7, 50, 14, 0},
    {162, -1, K::StaticFrame, "", 7, 7, 78, 79, 0},
    {153, -1, K::Static, "Введите пароль:", 11, 9, 57, 8, 0},
    {153, 1125, K::Edit, "", 11, 18, 58, 14, fw::kStylePassword | fw::kStyleAutoHScroll},
    {153, 2, K::PushButton, "Отмена", 106, 36, 50, 14, 0},
    // Node base and editors.
    {108, 1, K::DefPushButton, "OK", 194, 2, 50, 14, 0},
    {108, 1000, K::TreeView, "", 9, 8, 175, 120,
     fw::kStyleTreeLines | fw::kStyleFullRowSel | fw::kStyleShowSelAlways | fw::kStyleBorder |
         fw::kStyleTabStop},
    {108, 1004, K::PushButton, "Удалить", 194, 76, 50, 14, 0},
    {108, 1029, K::Static, "", 9, 129, 175, 51, 0},
    {107, 1075, K::Edit, "", 14, 20, 101, 14, fw::kStyleAutoHScroll},
    {107, 1001, K::ComboDropList, "", 14, 44, 101, 74, 0},
    {107, -1, K::Static, "Название узла учета:", 14, 11, 101, 8, 0},
    {106, 1078, K::Edit, "", 21, 53, 39, 14, fw::kStyleAutoHScroll},
    {106, 1042, K::IpAddress, "", 70, 130, 100, 15, 0},
    {106, -1, K::GroupBox, "Служебная информация:", 13, 10, 160, 90, 0},
    {106, -1, K::GroupBox, "IP network", 13, 112, 160, 37, 0},
    // Channel settings and remote modem.
    {105, -1, K::Static, "СОМ - порт:", 25, 8, 61, 8, 0},
    {105, 1139, K::ComboDropList, "", 91, 18, 64, 104, 0},
    {105, 1033, K::Static, "Длит-ть между повторами запросов (сек)", 28, 58, 142, 8, 0},
    {105, 1001, K::RadioButton, "Тональный", 31, 125, 54, 10, 0},
    {105, 1041, K::CheckBox, "Использовать расчетный", 16, 152, 103, 10, 0},
    {105, -1, K::GroupBox, "Аппаратный тайм-аут на чтение (мс):", 11, 140, 156, 27, 0},
    {105, 1013, K::Edit, "", 70, 179, 40, 14, 0},
    {105, -1, K::Static, "Период опроса (мс):", 11, 200, 72, 8, 0},
    {105, 1044, K::Edit, "", 85, 197, 50, 14, 0},
    {109, -1, K::GroupBox, "Строка инициализации:", 7, 7, 223, 45, 0},
    {109, 1016, K::PushButton, "Восстановить строку по умолчанию", 13, 33, 211, 14, 0},
    {109, 1, K::DefPushButton, "OK", 237, 11, 50, 14, 0},
    // About and agreement.
    {100, -1, K::IconStatic, "128", 11, 17, 20, 20, 0},
    {100, -1, K::Static, "TALVIK Version 3.35", 40, 10, 119, 8, fw::kStyleNoPrefix},
    {100, 1104, K::Static, "", 92, 25, 112, 8, 0},
    {110, 1129, K::RichEdit, "", 7, 7, 309, 200,
     fw::kStyleMultiLine | fw::kStyleReadOnly | fw::kStyleBorder | fw::kStyleVScroll |
         fw::kStyleHScroll | fw::kStyleAutoVScroll | fw::kStyleAutoHScroll},
    {110, 2, K::PushButton, "Cancel", 323, 24, 50, 14, fw::kStyleHidden},
};

TEST(DialogTemplates, ControlsAsLaidOut) {
    const auto all = res::AllDialogTemplates();
    for (const auto& c : kControlCases) {
        // The text is part of the trace because several rows of one dialog can have the ID -1.
        SCOPED_TRACE(testing::Message()
                     << "dialog " << c.dialog << " control " << c.id << " " << c.text);
        const DialogTemplate* t = FindTemplate(all, c.dialog);
        ASSERT_NE(t, nullptr);
        const ControlTemplate* ctl = FindControl(*t, c.id, c.kind, c.text);
        ASSERT_NE(ctl, nullptr);
        // For a control with a real ID this and the text check are the true comparison; for one
        // without, the search has already ensured both.
        EXPECT_EQ(ctl->kind, c.kind);
        EXPECT_EQ(ctl->text, c.text);
        EXPECT_EQ(ctl->x, c.x);
        EXPECT_EQ(ctl->y, c.y);
        EXPECT_EQ(ctl->cx, c.cx);
        EXPECT_EQ(ctl->cy, c.cy);
        // Masks the style first, so further bits in the table are allowed. This differs from the
        // dialogs' own style, which must be equal.
        EXPECT_EQ(ctl->style & c.styles, c.styles);
    }
}

TEST(DialogTemplates, SixWriteButtonsAreBitmapButtonsWithoutText) {
    const DialogTemplate t = res::MainDialogTemplate();
    // Looked up by ID alone, so the empty text passed below proves nothing; the separate check of
    // the text does.
    for (int id : {1023, 1015, 1165, 1169, 1177, 1173}) {
        const ControlTemplate* ctl = FindControl(t, id, K::BitmapButton, "");
        ASSERT_NE(ctl, nullptr) << id;
        EXPECT_EQ(ctl->kind, K::BitmapButton) << id;
        EXPECT_TRUE(ctl->text.empty()) << id;
        EXPECT_FALSE(ctl->style & fw::kStyleHidden) << id;
    }
}

TEST(DialogTemplates, FourteenValueFieldsAreOneLineRichEdits) {
    const DialogTemplate t = res::MainDialogTemplate();
    for (int id :
         {1019, 1008, 1002, 1004, 1163, 1167, 1175, 102, 1031, 1033, 1083, 1087, 1089, 1092}) {
        const ControlTemplate* ctl = FindControl(t, id, K::RichEdit, "");
        ASSERT_NE(ctl, nullptr) << id;
        EXPECT_EQ(ctl->kind, K::RichEdit) << id;
        // The fields have the multi-line style, so their height of 14 is what keeps them to one
        // line.
        EXPECT_EQ(ctl->cy, 14) << id;
        // Demands the three common bits but lets a field have more, as the read-only 1002 does.
        EXPECT_EQ(ctl->style & kValue, kValue) << id;
    }
}

TEST(DialogTemplates, NoTwoControlsOfADialogShareAnId) {
    for (const auto& t : res::AllDialogTemplates()) {
        // Begins empty for each dialog, since the same ID may be used again in another one.
        std::set<int> seen;
        for (const auto& c : t.controls) {
            // Labels, frames and group boxes share this ID by design.
            if (c.id == res::IDC_STATIC) continue;
            // insert reports false for an ID already seen. A repeated ID would also mislead
            // FindControl, which stops at the first match.
            EXPECT_TRUE(seen.insert(c.id).second) << "dialog " << t.id << " id " << c.id;
        }
    }
}

// A drop-down list's height includes its open list, which may reach below the
// dialog; its closed box must lie inside like every other control.
constexpr int kClosedComboHeight = 12;

TEST(DialogTemplates, EveryControlLiesInsideItsDialog) {
    for (const auto& t : res::AllDialogTemplates()) {
        for (const auto& c : t.controls) {
            SCOPED_TRACE(testing::Message()
                         << "dialog " << t.id << " control " << c.id << " " << c.text);
            const bool combo = c.kind == K::ComboDropList || c.kind == K::ComboDropDown;
            // Example: list 1104 of the main window starts at 239 with height 76 and would end at
            // 315, below the dialog's 287. Counted closed it ends at 239 + 12 = 251 and fits.
            const int height = combo ? std::min(c.cy, kClosedComboHeight) : c.cy;
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            EXPECT_GT(c.cx, 0);
            EXPECT_GT(height, 0);
            // Reaching the edge exactly is allowed.
            EXPECT_LE(c.x + c.cx, t.cx);
            EXPECT_LE(c.y + height, t.cy);
        }
    }
}

TEST(DialogTemplates, TabOrderOfTheNodeBaseFollowsItsTable) {
    const DialogTemplate t = res::NodeBaseTemplate();
    // The order of controls in the template is taken as the tab order, so the whole sequence is
    // compared, and a control inserted anywhere changes it.
    std::vector<int> order;
    for (const auto& c : t.controls) order.push_back(c.id);
    // "Сохранить" (1006), saving without connecting, after the three record buttons.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1000, 1002, 1003, 1004, 1006, 1029}));
    EXPECT_EQ(FindControl(t, 1006, K::PushButton, "Сохранить")->kind, K::PushButton);
    // The information text must not stop the Tab key. Two separate bits say so, one that must be
    // clear and one that must be set, and the checks below cover both.
    const uint32_t infoStyle = FindControl(t, 1029, K::Static, "")->style;
    EXPECT_FALSE(infoStyle & fw::kStyleTabStop);
    EXPECT_TRUE(infoStyle & fw::kStyleNoTabStop);
}

TEST(DialogTemplates, PictureStaticsNameExistingPictures) {
    const DialogTemplate main = res::MainDialogTemplate();
    // Found by ID 1061 in spite of the empty text given, so the comparison with "143" is a real
    // check.
    EXPECT_EQ(FindControl(main, 1061, K::BitmapStatic, "")->text, "143");
    EXPECT_EQ(FindControl(main, 1141, K::IconStatic, "")->kind, K::IconStatic);
    EXPECT_EQ(FindControl(main, 1142, K::IconStatic, "")->kind, K::IconStatic);
}

// ---- menu and strings --------------------------------------------------------

TEST(MainMenu, PopupsItemsAndCommands) {
    const fw::MenuTemplate menu = res::MainMenu();
    EXPECT_EQ(menu.id, 163);
    // Stops the test on another count, as the popups are then read by index.
    ASSERT_EQ(menu.items.size(), 3u);
    EXPECT_EQ(menu.items[0].text, "Соединение");
    EXPECT_EQ(menu.items[1].text, "Сервис");
    EXPECT_EQ(menu.items[2].text, "?");

    // Reduces a popup to its texts and command IDs, leaving out separators. A popup inside it
    // appears with ID 0 and without its children, which have to be listed by a call of their own.
    auto commands = [](const fw::MenuItem& popup) {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& item : popup.children)
            if (!item.separator) out.emplace_back(item.text, item.id);
        return out;
    };
    using List = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(commands(menu.items[0]), (List{{"Канал связи...", 32779},
                                             {"База узлов учета...", 32778},
                                             {"Разорвать связь...", 32776},
                                             {"Остановить процесс...", 32783}}));
    EXPECT_EQ(commands(menu.items[1]), (List{{"Настройка удаленного модема...", 32785},
                                             {"Журнал обмена...", 32800},
                                             {"График расхода...", 32801},
                                             {"Наборы настроек", 0},
                                             {"Журнал записей...", 32805}}));
    // Taken by position from the end, where separators count too. The popup of settings sets must
    // stay directly before the last entry, or another item is examined here.
    const fw::MenuItem& sets = menu.items[1].children[menu.items[1].children.size() - 2];
    EXPECT_EQ(commands(sets), (List{{"Сохранить набор...", 32802},
                                    {"Сравнить с набором...", 32803},
                                    {"Записать набор...", 32804}}));
    EXPECT_EQ(commands(menu.items[2]),
              (List{{"Лицензионное соглашение...", 32791}, {"About TALVIK...", 57664}}));
    for (const auto& popup : menu.items) {
        // A popup only opens, so it has no command of its own.
        EXPECT_EQ(popup.id, 0);
        for (const auto& item : popup.children) {
            if (item.separator) {
                // A separator has neither command nor text, which is why the helper above can drop
                // it without losing anything.
                EXPECT_EQ(item.id, 0);
                EXPECT_TRUE(item.text.empty());
            }
            // One popup within a popup: the settings sets.
            EXPECT_EQ(item.children.empty(), item.text != "Наборы настроек") << item.text;
        }
    }
}

TEST(StringTable, AboutEntryOfTheSystemMenu) {
    const auto strings = res::StringTable();
    // Checked first because at() throws for a missing key.
    ASSERT_EQ(strings.count(101), 1u);
    EXPECT_EQ(strings.at(101), "&About TALVIK...");
}

// ---- initial list entries ----------------------------------------------------

TEST(ListItems, EntriesOfTheTemplateLists) {
    using res::InitialListItems;
    EXPECT_EQ(InitialListItems(154, 1104),
              (std::vector<std::string>{"1 м3", "0.1 м3", "0.01 м3", "1 л", "0.1 л", "0.01 л"}));
    const auto& modes = InitialListItems(146, 1086);
    // The count together with the first, fourth and last entries stands in for the full list; the
    // size is asserted before the entries are read by index.
    ASSERT_EQ(modes.size(), 9u);
    EXPECT_EQ(modes.front(), "Измерение прямого потока");
    EXPECT_EQ(modes[3], "Управление дозатором");
    EXPECT_EQ(modes.back(), "Индикатор ошибки измерений");
    // The second output offers the same entries in the same order.
    EXPECT_EQ(InitialListItems(146, 1087), modes);
    const auto& ports = InitialListItems(105, 1004);
    // Ports run from COM1 to COM32, so the count and both ends pin the range.
    ASSERT_EQ(ports.size(), 32u);
    EXPECT_EQ(ports.front(), "COM1");
    EXPECT_EQ(ports.back(), "COM32");
    EXPECT_EQ(InitialListItems(105, 1139),
              (std::vector<std::string>{"1200", "2400", "4800", "9600", "19200", "38400", "57600",
                                        "115200"}));
    EXPECT_TRUE(InitialListItems(107, 1001).empty());  // the node editor fills its own
    // An unknown dialog gives an empty list and no error.
    EXPECT_TRUE(InitialListItems(999, 1).empty());
}

}  // namespace

namespace {

// Frames and group boxes hold other controls; everything else has its own
// place, so that no label hides part of a field.
bool IsContainer(fw::ControlKind kind) {
    // The etched lines count as frames here, so a line drawn along or across other controls is not
    // taken for an overlap.
    return kind == K::GroupBox || kind == K::StaticFrame || kind == K::EtchedHorz ||
           kind == K::EtchedVert;
}

// Holds edges, not sizes: r and b are the first positions past the box.
struct Box {
    int l, t, r, b;
};

// Uses the same closed height as the test of the dialog's bounds. List 1104 of the main window, at
// 105, 239 and 49 wide, gives the box 105, 239, 154, 251. Taking the smaller height leaves a list
// that is already lower than 12 as it is.
Box ClosedBox(const ControlTemplate& c) {
    const bool combo = c.kind == K::ComboDropList || c.kind == K::ComboDropDown;
    return {c.x, c.y, c.x + c.cx, c.y + (combo ? std::min(c.cy, kClosedComboHeight) : c.cy)};
}

TEST(DialogTemplates, VisibleControlsDoNotOverlap) {
    for (const auto& t : res::AllDialogTemplates()) {
        // Holds pointers into the dialog being looped over, so it is made anew in each round and
        // not kept beyond it.
        std::vector<const ControlTemplate*> placed;
        for (const auto& c : t.controls)
            if (!IsContainer(c.kind) && !(c.style & fw::kStyleHidden)) placed.push_back(&c);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // Starting after i compares each pair once and no control with itself.
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                const Box a = ClosedBox(*placed[i]);
                const Box b = ClosedBox(*placed[j]);
                // The boxes overlap only if they do so both across and down. The comparisons are
                // strict, so controls that merely touch pass. In dialog 108 the tree ends at 8 +
                // 120 = 128 and the text below starts at 129: 129 < 128 is false, so there is no
                // overlap.
                const bool overlap = a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
                EXPECT_FALSE(overlap)
                    << "dialog " << t.id << ": " << placed[i]->id << " \"" << placed[i]->text
                    << "\" and " << placed[j]->id << " \"" << placed[j]->text << "\"";
            }
        }
    }
}

}  // namespace
