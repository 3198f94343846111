#include "res/Resources.h"

#include "framework/Resources.h"
#include "res/DialogTemplates.h"
#include "res/Menus.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the resource initialiser, which lives in the global
// namespace; it must therefore be called from outside namespace res.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace res {

void RegisterAll() {
    InitPictureResources();
    fw::ResourceTables tables;
    for (auto& dialog : AllDialogTemplates()) tables.dialogs.emplace(dialog.id, std::move(dialog));
    fw::MenuTemplate menu = MainMenu();
    tables.menus.emplace(menu.id, std::move(menu));
    tables.strings = StringTable();
    fw::RegisterResources(std::move(tables));
}

}  // namespace res
