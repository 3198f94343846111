#include "framework/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <cmath>
#include <cstdlib>

namespace fw {
namespace {

// The first installed family of the list, else the first of the list.
QString FirstInstalled(std::initializer_list<const char*> families) {
    const QStringList installed = QFontDatabase::families();
    for (const char* f : families)
        if (installed.contains(QLatin1String(f), Qt::CaseInsensitive)) return QLatin1String(f);
    return QLatin1String(*families.begin());
}

QString FamilyFor(const std::string& face) {
    const QString f = QString::fromStdString(face).trimmed();
    const auto is = [&](const char* name) {
        return f.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (f.isEmpty() || is("MS Sans Serif") || is("MS Shell Dlg") || is("MS Shell Dlg 2") ||
        is("Arial") || is("Microsoft Sans Serif") || is("Tahoma"))
        return FirstInstalled({"Liberation Sans", "DejaVu Sans"});
    if (is("Courier New") || is("Courier"))
        return FirstInstalled({"Liberation Mono", "DejaVu Sans Mono"});
    if (is("Times New Roman")) return FirstInstalled({"Liberation Serif", "DejaVu Serif"});
    return f;
}

}  // namespace

QFont MapFont(const std::string& face, int points, bool bold) {
    QFont font(FamilyFor(face));
    int pixels = MulDiv(points, 96, 72);
    // "Courier" is a raster face on Windows: a request for 14 pt gets its
    // nearest smaller cell (16 pixels high, 9 wide), and the readout box is
    // laid out for that. A scalable mono face matches it at 4/5 of the size.
    if (face == "Courier") pixels = pixels * 4 / 5;
    font.setPixelSize(std::max(1, pixels));
    font.setBold(bold);
    font.setStyleHint(face.find("Courier") != std::string::npos ? QFont::TypeWriter
                                                                : QFont::SansSerif);
    return font;
}

DialogBaseUnits ComputeBaseUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits units;
    units.cx = std::max(1, (width / 26 + 1) / 2);
    units.cy = std::max(1, fm.height());
    return units;
}

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long divisor = std::llabs(static_cast<long long>(c));
    const long long magnitude = (std::llabs(product) + divisor / 2) / divisor;
    const bool negative = (product < 0) != (c < 0);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
    return QRect(MulDiv(x, units.cx, 4), MulDiv(y, units.cy, 8), MulDiv(cx, units.cx, 4),
                 MulDiv(cy, units.cy, 8));
}

}  // namespace fw
