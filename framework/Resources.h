// Resources by number. res/ registers its tables and pictures once at start
// (res::RegisterAll); the framework and the windows look them up here.
//
// Pictures live in Qt's resource system under fixed paths:
//   bitmaps  ":/bitmap/<n>.png"
//   icons    ":/icon/<n>-16.png" and ":/icon/<n>-32.png" (both sizes of one icon)
//   texts    ":/text/<n>.txt"   (bytes as stored, e.g. Windows-1251 with CR LF)
#pragma once

#include "framework/DialogTemplate.h"

#include <QByteArray>
#include <QIcon>
#include <QPixmap>

#include <map>
#include <string>
#include <vector>

namespace fw {

struct ResourceTables {
    std::map<int, DialogTemplate> dialogs;
    std::map<int, MenuTemplate> menus;
    std::map<int, std::string> strings;  // UTF-8
};

// Replaces the registered tables (called once by res::RegisterAll).
void RegisterResources(ResourceTables tables);

const DialogTemplate* FindDialogTemplate(int id);  // nullptr when unknown
std::vector<int> DialogTemplateIds();              // every registered template, ascending
const MenuTemplate* FindMenu(int id);              // nullptr when unknown
std::string LoadString(int id);                    // empty when unknown
QPixmap LoadBitmap(int id);                        // null pixmap when unknown
QIcon LoadIcon(int id);                            // both sizes; null when unknown
QByteArray LoadTextResource(int id);               // empty when unknown

}  // namespace fw
