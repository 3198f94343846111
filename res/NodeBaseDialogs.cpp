// Templates of the node base window and the node and device editors.
#include "res/DialogTemplates.h"
#include "res/ResourceIds.h"
#include "res/TemplateStyles.h"

namespace res {

using namespace fw;
using enum fw::ControlKind;

DialogTemplate NodeBaseTemplate() {
    using namespace nodebase;
    DialogTemplate t;
    t.id = IDD_NODE_BASE;
    t.cx = 248;
    t.cy = 188;
    t.caption = "База узлов учета";
    t.style = kModalDialog;
    // Tab order is the order of the table; the information text takes no focus.
    t.controls = {
        {IDOK, DefPushButton, "OK", 194, 2, 50, 14, kTab},
        {IDCANCEL, PushButton, "Отмена", 194, 22, 50, 14, kTab},
        {IDC_TREE, TreeView, "", 9, 8, 175, 120,
         kStyleTreeLines | kStyleFullRowSel | kStyleShowSelAlways | kStyleBorder | kTab},
        {IDC_ADD, PushButton, "Добавить", 194, 46, 50, 14, kTab},
        {IDC_EDIT, PushButton, "Изменить", 194, 61, 50, 14, kTab},
        {IDC_DELETE, PushButton, "Удалить", 194, 76, 50, 14, kTab},
        {IDC_SAVE_BASE, PushButton, "Сохранить", 194, 100, 50, 14, kTab},
        {IDC_INFO, Static, "", 9, 129, 175, 51, kStyleNoTabStop},
    };
    return t;
}

DialogTemplate NodeEditTemplate() {
    using namespace nodeedit;
    DialogTemplate t;
    t.id = IDD_NODE_EDIT;
    t.cx = 184;
    t.cy = 119;
    t.caption = "Добавить/Редактировать";
    t.style = kModalDialog;
    // Each label sits just above its box.
    t.controls = {
        {IDC_STATIC, Static, "Название узла учета:", 14, 11, 101, 8},
        {IDC_NAME, Edit, "", 14, 20, 101, 14, kTextBox},
        {IDC_STATIC, Static, "Тип соединения:", 14, 35, 101, 8},
        {IDC_CONNECTION_TYPE, ComboDropList, "", 14, 44, 101, 74, kTab},
        {IDC_STATIC, Static, "Телефон:", 14, 60, 101, 8},
        {IDC_PHONE, Edit, "", 14, 69, 101, 14, kTextBox},
        {IDC_STATIC, Static, "Примечание:", 14, 86, 101, 8},
        {IDC_NOTE, Edit, "", 14, 95, 101, 14, kTextBox},
        {IDOK, DefPushButton, "OK", 127, 7, 50, 14, kTab},
        {IDCANCEL, PushButton, "Отмена", 127, 24, 50, 14, kTab},
        // Below the boxes: what the rules took out of the last edit.
        {IDC_HINT, Static, "", 14, 110, 163, 8, kStyleNoTabStop},
    };
    return t;
}

DialogTemplate DeviceEditTemplate() {
    using namespace deviceedit;
    DialogTemplate t;
    t.id = IDD_DEVICE_EDIT;
    t.cx = 244;
    t.cy = 156;
    t.caption = "Создать/Редактировать";
    t.style = kModalDialog;
    // Each label sits just above its box, inside the box's group.
    t.controls = {
        {IDC_STATIC, GroupBox, "Служебная информация:", 13, 10, 160, 90},
        {IDC_STATIC, Static, "Название:", 21, 18, 147, 8},
        {IDC_NAME, Edit, "", 21, 27, 147, 14, kTextBox},
        {IDC_STATIC, Static, "Сетевой номер:", 21, 44, 60, 8},
        {IDC_NET_NUMBER, Edit, "", 21, 53, 39, 14, kTextBox},
        {IDC_STATIC, Static, "Примечание:", 21, 69, 146, 8},
        {IDC_NOTE, Edit, "", 21, 78, 146, 14, kTextBox},
        {IDOK, DefPushButton, "OK", 187, 7, 50, 14, kTab},
        {IDCANCEL, PushButton, "Отмена", 187, 24, 50, 14, kTab},
        {IDC_STATIC, GroupBox, "IP network", 13, 112, 160, 37},
        {IDC_STATIC, Static, "IP порт:", 17, 121, 50, 8},
        {IDC_IP_PORT, Edit, "", 17, 130, 50, 14, kTextBox},
        {IDC_STATIC, Static, "IP адрес:", 70, 121, 100, 8},
        {IDC_IP_ADDRESS, IpAddress, "", 70, 130, 100, 15, kTab},
        // Between the two groups: what the rules took out of the last edit.
        {IDC_HINT, Static, "", 13, 101, 224, 9, kStyleNoTabStop},
    };
    return t;
}

}  // namespace res
