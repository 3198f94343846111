#include "res/Menus.h"

#include "res/ResourceIds.h"

namespace res {

namespace {

fw::MenuItem Item(int id, std::string text) {
    fw::MenuItem item;
    item.id = id;
    item.text = std::move(text);
    return item;
}

fw::MenuItem Separator() {
    fw::MenuItem item;
    item.separator = true;
    return item;
}

fw::MenuItem Popup(std::string text, std::vector<fw::MenuItem> children) {
    fw::MenuItem item;
    item.text = std::move(text);
    item.children = std::move(children);
    return item;
}

}  // namespace

fw::MenuTemplate MainMenu() {
    fw::MenuTemplate menu;
    menu.id = IDR_MAIN_MENU;
    menu.items = {
        // Choosing the line and the meter first, then acting on the running line.
        Popup("Соединение", {Item(ID_CHANNEL_SETTINGS, "Канал связи..."),
                             Item(ID_NODE_BASE, "База узлов учета..."), Separator(),
                             Item(ID_BREAK_CONNECTION, "Разорвать связь..."),
                             Item(ID_STOP_PROCESS, "Остановить процесс...")}),
        Popup("Сервис", {Item(ID_REMOTE_MODEM, "Настройка удаленного модема..."), Separator(),
                         Item(ID_EXCHANGE_LOG, "Журнал обмена..."),
                         Item(ID_FLOW_TREND, "График расхода..."), Separator(),
                         Popup("Наборы настроек", {Item(ID_SAVE_SET, "Сохранить набор..."),
                                                   Item(ID_COMPARE_SET, "Сравнить с набором..."),
                                                   Item(ID_APPLY_SET, "Записать набор...")}),
                         Item(ID_WRITE_JOURNAL, "Журнал записей...")}),
        // The system menu's About is not shown by every window manager: the "?" menu has it
        // too, under the same name as there and on the box itself.
        Popup("?", {Item(ID_AGREEMENT, "Лицензионное соглашение..."),
                    Item(ID_APP_ABOUT, "About TALVIK...")}),
    };
    return menu;
}

std::map<int, std::string> StringTable() {
    return {
        {IDS_ABOUTBOX, "&About TALVIK..."},
    };
}

}  // namespace res
