// Dialog units and the dialog fonts. A template gives positions in dialog
// units; they become pixels from the dialog font's average character width
// and height, as Windows does: x * cx / 4, y * cy / 8 (rounded like MulDiv).
// cx is the average width of the 52 Latin letters (rounded), cy the font's
// height.
#pragma once

#include <QFont>
#include <QRect>

#include <string>

namespace fw {

// The installed font that stands for a Windows face: "MS Sans Serif" and
// "MS Shell Dlg" → Liberation Sans (else DejaVu Sans); "Courier New",
// "Courier" → Liberation Mono (else DejaVu Sans Mono); "Arial" →
// Liberation Sans; others as named. The pixel size is points × 96 / 72
// rounded, as on a Windows screen of normal density.
QFont MapFont(const std::string& face, int points, bool bold = false);

// Points from twips (1/20 point), as the rich-edit formats give them.
inline int TwipsToPoints(int twips) { return (twips + 10) / 20; }

struct DialogBaseUnits {
    int cx = 6;   // average character width, pixels
    int cy = 13;  // character height, pixels
};

DialogBaseUnits ComputeBaseUnits(const QFont& font);

// Windows MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c);

// One rectangle from dialog units to pixels (each of x, y, width, height
// converted by itself, as the dialog manager creates controls).
QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy);

}  // namespace fw
