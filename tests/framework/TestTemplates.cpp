/*
 * Supplies the dialogs, menu and string the framework tests run on, and a helper that runs a
 * dialog with a test step inside it. DialogTest registers the tables in SetUp, before a test body
 * constructs its dialog by template ID. RunWith then installs the step under that same template ID
 * and enters the modal run, so the test's checks execute while the dialog is open.
 */
#include "TestTemplates.h"

#include "framework/Resources.h"

namespace fwtest {

using namespace fw;

// Built once, on the first call; later calls return the same constant object, and registration
// copies it into the tables.
const DialogTemplate& MainTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate d;
        d.id = kMainTemplate;
        d.cx = 300;
        d.cy = 200;
        d.caption = "Проверка";
        d.menuId = kMenuId;
        d.style = kDlgPopup | kDlgCaption | kDlgSysMenu | kDlgModalFrame | kDlgMinimizeBox;
        // Common flags of the entry fields below; kPassword and kValueField each add one flag to
        // them.
        const uint32_t box = kStyleBorder | kStyleAutoHScroll | kStyleTabStop;
        // Each row gives ID, kind, text, x, y, width, height and style. The right margin is 7: OK
        // starts at 243 and is 50 wide, so it ends at 293 of cx 300. Several rows share the ID -1,
        // so that ID cannot pick out one of them.
        d.controls = {
            {kLabel, ControlKind::Static, "&Имя:", 7, 9, 30, 8, kStyleNone},
            {kEdit, ControlKind::Edit, "", 40, 7, 60, 14, box},
            {kPassword, ControlKind::Edit, "", 105, 7, 40, 14, box | kStylePassword},
            {kValueField, ControlKind::RichEdit, "", 7, 25, 60, 14, box | kStyleMultiLine},
            {kReadout, ControlKind::RichEdit, "", 70, 25, 75, 30,
             kStyleBorder | kStyleMultiLine | kStyleReadOnly},
            {kDoButton, ControlKind::PushButton, "Сделать", 150, 7, 50, 14, kStyleTabStop},
            {kDisabledButton, ControlKind::PushButton, "Нельзя", 150, 24, 50, 14, kStyleDisabled},
            {IDOK, ControlKind::DefPushButton, "OK", 243, 7, 50, 14, kStyleTabStop},
            {IDCANCEL, ControlKind::PushButton, "Отмена", 243, 24, 50, 14, kStyleTabStop},
            {kCheck, ControlKind::CheckBox, "Запрашивать текущие\r\nзначения", 7, 60, 93, 17,
             kStyleTabStop},
            {kRadio1, ControlKind::RadioButton, "Тональный", 105, 60, 54, 10, kStyleNone},
            {kRadio2, ControlKind::RadioButton, "Импульсный", 160, 60, 59, 10, kStyleNone},
            {kCombo, ControlKind::ComboDropList, "", 7, 80, 64, 60, kStyleTabStop},
            {-1, ControlKind::GroupBox, "Группа", 150, 80, 140, 60, kStyleNone},
            {kPictureButton, ControlKind::BitmapButton, "", 160, 95, 18, 13, kStyleTabStop},
            {-1, ControlKind::EtchedHorz, "", 7, 145, 286, 1, kStyleNone},
            {-1, ControlKind::StaticFrame, "", 225, 60, 60, 15, kStyleSunken},
            {kTree, ControlKind::TreeView, "", 7, 150, 100, 45, kStyleBorder | kStyleTreeLines},
            {kList, ControlKind::ListView, "", 110, 150, 100, 45, kStyleBorder},
            {kAddress, ControlKind::IpAddress, "", 215, 150, 78, 15, kStyleTabStop},
            {kPlainMultiLine, ControlKind::Edit, "", 215, 170, 78, 25,
             kStyleBorder | kStyleMultiLine},
            {kNoPrefixLabel, ControlKind::Static, "A&B", 75, 80, 40, 8, kStyleNoPrefix},
        };
        return d;
    }();
    return t;
}

void RegisterTestResources() {
    ResourceTables tables;
    tables.dialogs[kMainTemplate] = MainTemplate();

    DialogTemplate inner;
    inner.id = kInnerTemplate;
    inner.cx = 150;
    inner.cy = 50;
    inner.caption = "Вложенный";
    inner.controls = {
        {201, ControlKind::Edit, "", 7, 7, 80, 14,
         kStyleBorder | kStyleAutoHScroll | kStyleTabStop},
        {IDOK, ControlKind::DefPushButton, "OK", 93, 7, 50, 14, kStyleTabStop},
        {IDCANCEL, ControlKind::PushButton, "Отмена", 93, 24, 50, 14, kStyleTabStop},
    };
    tables.dialogs[kInnerTemplate] = inner;

    DialogTemplate sizing;
    sizing.id = kSizingTemplate;
    sizing.cx = 200;
    sizing.cy = 100;
    sizing.caption = "Размер";
    sizing.style = kDlgPopup | kDlgCaption | kDlgSysMenu | kDlgSizingBorder | kDlgMaximizeBox;
    sizing.controls = {
        {1129, ControlKind::RichEdit, "", 7, 7, 130, 86,
         kStyleBorder | kStyleMultiLine | kStyleReadOnly | kStyleVScroll | kStyleHScroll},
        {IDOK, ControlKind::DefPushButton, "OK", 143, 7, 50, 14, kStyleTabStop},
    };
    tables.dialogs[kSizingTemplate] = sizing;

    MenuTemplate menu;
    menu.id = kMenuId;
    // A submenu has ID 0 and carries children; true in the last field marks a separator.
    MenuItem file{0, "&Файл", {}, false};
    file.children = {{kCmdOpen, "&Открыть...", {}, false},
                     {0, "", {}, true},
                     {kCmdClose, "Закрыть", {}, false},
                     {0, "Ещё", {{kCmdSub, "Вложенный пункт", {}, false}}, false}};
    MenuItem help{0, "?", {{kCmdAbout, "О программе...", {}, false}}, false};
    menu.items = {file, help};
    tables.menus[kMenuId] = menu;
    tables.strings[101] = "&About TALVIK...";
    // The tables are moved away here, so each of them has to be filled before this call.
    RegisterResources(std::move(tables));
}

// The step has to close the dialog with EndDialog, whose value comes back as the result; -1 tells
// that a fatal failure cut the step short.
int RunWith(CDialog& dlg, test::CModalScript::Step step) {
    test::CModalScript script;
    script.On(dlg.TemplateId(), [step = std::move(step)](CDialog& d) {
        step(d);
        // A failed assertion left the step early: end the run anyway.
        if (::testing::Test::HasFatalFailure() && d.IsWindow()) d.EndDialog(-1);
    });
    const int result = dlg.DoModal();
    // A non-fatal check: the test is marked as failed, but the caller still gets its result.
    EXPECT_EQ(script.Unexpected(), 0);
    return result;
}

}  // namespace fwtest
