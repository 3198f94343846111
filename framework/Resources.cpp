/*
 * Looks up dialogs, menus and strings in tables stored by RegisterResources, and loads pictures
 * and texts from Qt's resource system by a path built from their number. The tables are read under
 * one mutex, while icons have a cache with its own.
 */
#include "framework/Resources.h"

#include <QFile>

#include <map>
#include <mutex>

namespace fw {
namespace {

// Registered once at start, read from any thread afterwards.
std::mutex g_mutex;
ResourceTables g_tables;

// Path("icon", 7, "-16.png") gives ":/icon/7-16.png".
QString Path(const char* folder, int id, const char* suffix) {
    return QStringLiteral(":/%1/%2%3")
        .arg(QLatin1String(folder))
        .arg(id)
        .arg(QLatin1String(suffix));
}

}  // namespace

void RegisterResources(ResourceTables tables) {
    std::lock_guard lock(g_mutex);
    g_tables = std::move(tables);
}

const DialogTemplate* FindDialogTemplate(int id) {
    std::lock_guard lock(g_mutex);
    auto it = g_tables.dialogs.find(id);
    // The pointer is used after the lock is released. It stays valid only until RegisterResources
    // replaces the tables, which is why they must not be registered again while a template is in
    // use.
    return it == g_tables.dialogs.end() ? nullptr : &it->second;
}

std::vector<int> DialogTemplateIds() {
    std::lock_guard lock(g_mutex);
    std::vector<int> ids;
    for (const auto& [id, tmpl] : g_tables.dialogs) ids.push_back(id);
    return ids;
}

const MenuTemplate* FindMenu(int id) {
    std::lock_guard lock(g_mutex);
    auto it = g_tables.menus.find(id);
    return it == g_tables.menus.end() ? nullptr : &it->second;
}

std::string LoadString(int id) {
    std::lock_guard lock(g_mutex);
    auto it = g_tables.strings.find(id);
    return it == g_tables.strings.end() ? std::string() : it->second;
}

QPixmap LoadBitmap(int id) {
    const QString path = Path("bitmap", id, ".png");
    return QFile::exists(path) ? QPixmap(path) : QPixmap();
}

QIcon LoadIcon(int id) {
    // Kept once made: the icon keeps its decoded pictures, so a picture shown
    // again (a lamp flashing) is not decoded again.
    static std::mutex iconMutex;
    static std::map<int, QIcon> icons;
    std::lock_guard lock(iconMutex);
    if (auto it = icons.find(id); it != icons.end()) return it->second;
    QIcon icon;
    for (const char* size : {"-16.png", "-32.png"}) {
        const QString path = Path("icon", id, size);
        if (QFile::exists(path)) icon.addFile(path);
    }
    // An icon with no picture is not kept, so an unknown number is looked up afresh at each call.
    if (!icon.isNull()) icons.emplace(id, icon);
    return icon;
}

QByteArray LoadTextResource(int id) {
    QFile file(Path("text", id, ".txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace fw
