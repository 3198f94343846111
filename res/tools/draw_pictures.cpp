// Draws every bitmap and icon of the program as PNG files:
//   <out>/bitmap/<n>.png, <out>/icon/<n>-16.png, <out>/icon/<n>-32.png,
//   <out>/icon/launcher/talvik-<size>.png (the menu entry's icon)
// Usage: talvik_draw_pictures <res folder>   (run with QT_QPA_PLATFORM=offscreen)
// The output is committed; run it again after changing a picture here.
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Painter = std::function<void(QPainter&, int w, int h)>;

// Set once in main before the first Save, which puts it in front of each relative path.
QString g_outDir;

// Reports a failure and returns false instead of stopping, so main can go on to the remaining
// pictures and still end with a failing exit code.
bool Save(const QImage& image, const QString& relative) {
    const QString path = g_outDir + "/" + relative;
    // QImage::save does not create folders, so the target's folder is made first. The result of
    // mkpath is not checked: a folder that could not be made shows up as a failed save on the next
    // line.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Gives each painter a filled canvas with smoothing already on. A painter that needs hard pixel
// edges turns antialiasing off itself, between save and restore, so that the shapes drawn after it
// stay smooth.
QImage Draw(int w, int h, const QColor& background, const Painter& paint) {
    // The format carries an alpha channel, which the icons need: they are filled with
    // Qt::transparent and must keep that around their shapes.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p, w, h);
    // Painting ends while the image is still in place; returning it may move it away from under an
    // active painter.
    p.end();
    return image;
}

// Sets single pixels from a pattern of 'X' (colour) and '.' (untouched).
void Pixels(QPainter& p, int x0, int y0, const std::vector<const char*>& rows, const QColor& c) {
    // With antialiasing off and no pen, a 1 x 1 rectangle fills exactly one pixel; a pen would add
    // an outline and make it larger. Each row ends at its terminating zero, so rows may differ in
    // length.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; rows[y][x]; ++x)
            if (rows[y][x] == 'X') p.drawRect(x0 + x, y0 + y, 1, 1);
    p.restore();
}

// ---- write buttons: 26 x 20, a return-key arrow on a button face ----------

const QColor kFace(224, 224, 224);
const QColor kLight(255, 255, 255);
const QColor kShadow(160, 160, 160);
const QColor kDark(96, 96, 96);

// Draws two nested one-pixel frames and leaves the middle alone, so the face is whatever
// background Draw filled in. Light comes from the top left: a raised button is light there and
// dark at the bottom right, and a sunken one swaps the two.
void Bevel(QPainter& p, int w, int h, bool sunken) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor outerTL = sunken ? kDark : kLight;
    const QColor outerBR = sunken ? kLight : kDark;
    const QColor innerTL = sunken ? kShadow : kFace.lighter(104);
    const QColor innerBR = sunken ? kFace : kShadow;
    auto frame = [&](int inset, const QColor& tl, const QColor& br) {
        // The far edges are w - 1 - inset and h - 1 - inset because an unsmoothed line includes
        // its end point. For 26 x 20 the outer frame runs from 0 to 25 and from 0 to 19, the inner
        // one from 1 to 24 and from 1 to 18.
        const int l = inset, t = inset, r = w - 1 - inset, b = h - 1 - inset;
        p.setPen(tl);
        // The top and left lines stop one pixel short, so the top-right and bottom-left corners
        // take the colour of the bottom-right edges.
        p.drawLine(l, t, r - 1, t);
        p.drawLine(l, t, l, b - 1);
        p.setPen(br);
        p.drawLine(l, b, r, b);
        p.drawLine(r, t, r, b);
    };
    frame(0, outerTL, outerBR);
    frame(1, innerTL, innerBR);
    p.restore();
}

// The arrow of the Enter key: down the right side, then left to a head.
QPainterPath ReturnArrowStem(double dx, double dy) {
    // The stem ends at x = 10 while the base of the head is at x = 11, so the two overlap by one
    // unit and no gap opens between them. Move both shapes together when changing either.
    QPainterPath stem;
    stem.moveTo(18.5 + dx, 4.5 + dy);
    stem.lineTo(18.5 + dx, 11.0 + dy);
    stem.lineTo(10.0 + dx, 11.0 + dy);
    return stem;
}

QPolygonF ReturnArrowHead(double dx, double dy) {
    return QPolygonF({QPointF(5.0 + dx, 11.0 + dy), QPointF(11.0 + dx, 6.5 + dy),
                      QPointF(11.0 + dx, 15.5 + dy)});
}

// Paints the arrow twice, first wide in the edge colour, then narrower in the body colour. What
// sticks out of the first pass is the outline: (4.6 - 2.4) / 2 = 1.1 pixels on each side of the
// stem. Both edge shapes must come before both body shapes, or the head's edge would cut across
// the stem where they join.
void ReturnArrow(QPainter& p, double dx, double dy, const QColor& body, const QColor& edge) {
    p.save();
    QPen outline(edge, 4.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    p.drawPath(ReturnArrowStem(dx, dy));
    // The pen widens the head by half its width, 0.8 pixels, all round; the body head is later
    // drawn without a pen and leaves that rim showing.
    p.setPen(QPen(edge, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(edge);
    p.drawPolygon(ReturnArrowHead(dx, dy));
    p.setPen(QPen(body, 2.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ReturnArrowStem(dx, dy));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPolygon(ReturnArrowHead(dx, dy));
    p.restore();
}

const QColor kArrowGreen(40, 170, 40);
const QColor kArrowEdge(0, 90, 0);

void WriteButtonNormal(QPainter& p, int w, int h) {
    Bevel(p, w, h, false);
    ReturnArrow(p, 0, 0, kArrowGreen, kArrowEdge);
}

// The arrow moves one pixel right and down together with the sunken bevel, so the face seems to go
// in.
void WriteButtonPressed(QPainter& p, int w, int h) {
    Bevel(p, w, h, true);
    ReturnArrow(p, 1, 1, kArrowGreen, kArrowEdge);
}

void WriteButtonFocused(QPainter& p, int w, int h) {
    Bevel(p, w, h, false);
    ReturnArrow(p, 0, 0, kArrowGreen, kArrowEdge);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen dotted(Qt::black, 1, Qt::DotLine);
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    // An unsmoothed rectangle with a one-pixel pen covers one pixel more than its width and
    // height. At 26 x 20 it spans columns 3 to 22 and rows 3 to 16, leaving three pixels free on
    // every side.
    p.drawRect(3, 3, w - 7, h - 7);
    p.restore();
}

void WriteButtonDisabled(QPainter& p, int w, int h) {
    Bevel(p, w, h, false);
    // Etched look: a white copy one pixel down-right under a grey arrow.
    ReturnArrow(p, 1, 1, kLight, kLight);
    // Comes second, so that only the part of the white copy beyond its lower and right edges
    // remains visible.
    ReturnArrow(p, 0, 0, QColor(168, 168, 168), QColor(128, 128, 128));
}

// ---- status pictures: 74 x 32, grey panel with a word ---------------------

const QColor kPanel(192, 192, 192);

// Serves both as the whole idle picture (143) and as the ground under the words, so a change here
// shows in all four status pictures. Dark top and left edges with light bottom and right ones make
// the panel look sunken. The light lines start at 1, which leaves the top-right and bottom-left
// corner pixels dark.
void StatusPanel(QPainter& p, int w, int h) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(kLight);
    p.drawLine(1, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 1, w - 1, h - 1);
    p.restore();
}

// The caller picks the pixel size to fit its word into the 74-pixel panel: the longest, "ERROR",
// gets 17 and "O.K." gets 22. Nothing here measures the text, so a longer word needs a smaller
// size.
void StatusWord(QPainter& p, int w, int h, const QString& word, const QColor& colour,
                int pixelSize) {
    StatusPanel(p, w, h);
    // Qt substitutes another font when this one is not installed, so the letters can come out
    // differently on another machine.
    QFont font("DejaVu Sans");
    font.setBold(true);
    // Sized in pixels, not points, so the result does not depend on the screen resolution Qt
    // reports.
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(font);
    // A soft light edge under the letters keeps them readable on grey.
    p.setPen(QColor(232, 232, 232));
    p.drawText(QRect(1, 1, w, h), Qt::AlignCenter, word);
    p.setPen(colour);
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, word);
}

// ---- tree images: 16 x 15, white is transparent ---------------------------

const QColor kTransparentWhite(255, 255, 255);

// Expects whole-number x and y: the outline's half-unit offsets then centre its one-pixel pen on
// pixels and keep it sharp. The lowest stroke lies at y + 6, so with y = 8 it reaches 14.5, just
// inside the 15 rows of a tree image. Pen and brush are left changed.
void SmallComputer(QPainter& p, double x, double y, const QColor& screen) {
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(x + 0.5, y + 0.5, 5, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(screen);
    p.drawRect(QRectF(x + 1.5, y + 1.5, 3, 2));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.drawLine(QPointF(x + 3, y + 5), QPointF(x + 3, y + 5.8));
    p.drawLine(QPointF(x + 1.5, y + 6), QPointF(x + 4.5, y + 6));
}

// The normal and the selected root differ only in colours; sharing the geometry keeps the picture
// from shifting when the selection changes.
void Globe(QPainter& p, bool bright) {
    const QColor sea = bright ? QColor(70, 160, 255) : QColor(30, 90, 190);
    const QColor land = bright ? QColor(90, 230, 90) : QColor(30, 140, 50);
    const QColor rim = bright ? QColor(20, 70, 170) : QColor(10, 40, 110);
    const QColor screen = bright ? QColor(100, 220, 255) : QColor(40, 130, 180);
    const QRectF ball(4.0, 0.5, 8.0, 8.0);

    // Network: a line from each computer up to the globe.
    p.setPen(QPen(QColor(60, 60, 60), 1));
    // The lines end at x = 3 and x = 13, the middles of the computers placed at 0 and 10. They are
    // drawn before the ball, which then hides the middle of the horizontal line.
    p.drawLine(QPointF(3.0, 9.0), QPointF(3.0, 7.5));
    p.drawLine(QPointF(3.0, 7.5), QPointF(13.0, 7.5));
    p.drawLine(QPointF(13.0, 7.5), QPointF(13.0, 9.0));

    QRadialGradient shade(QPointF(6.5, 3.0), 7.0);
    shade.setColorAt(0.0, sea.lighter(150));
    shade.setColorAt(1.0, sea);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(ball);
    p.save();
    QPainterPath clip;
    clip.addEllipse(ball);
    // The land shapes reach past the ball, for example at (12, 7), and the clip cuts them off at
    // its edge. It is dropped again before the rim is drawn, since it would cut away the outer
    // half of that stroke.
    p.setClipPath(clip);
    p.setBrush(land);
    p.drawPolygon(QPolygonF(
        {QPointF(5, 2), QPointF(8, 1.5), QPointF(8.5, 4), QPointF(7, 6), QPointF(5.5, 5.5)}));
    p.drawPolygon(QPolygonF({QPointF(9.5, 4.5), QPointF(12, 3.5), QPointF(12, 7), QPointF(10, 8)}));
    p.restore();
    p.setPen(QPen(rim, 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ball);
    p.setPen(QPen(QColor(255, 255, 255, 110), 0.7));
    p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 4.5));
    p.drawEllipse(QRectF(6.5, 0.8, 3.0, 7.4));

    // Drawn last, so that the boxes cover the lower ends of the network lines.
    SmallComputer(p, 0, 8, screen);
    SmallComputer(p, 10, 8, screen);
}

// The tree painters ignore the size they are given and use coordinates fixed for 16 x 15, so
// changing the size in main's table would not scale them.
void TreeRoot(QPainter& p, int, int) { Globe(p, false); }
void TreeRootSelected(QPainter& p, int, int) { Globe(p, true); }

const QColor kFolderEdge(128, 96, 0);
const QColor kFolderBack(230, 180, 40);
const QColor kFolderFront(255, 220, 100);

void TreeFolderClosed(QPainter& p, int, int) {
    p.setPen(QPen(kFolderEdge, 1));
    p.setBrush(kFolderBack);
    QPainterPath tab;
    tab.moveTo(1.5, 3.5);
    tab.lineTo(2.5, 2.5);
    tab.lineTo(6.5, 2.5);
    tab.lineTo(7.5, 3.5);
    tab.lineTo(1.5, 3.5);
    // The tab goes first; the front of the folder then covers its lower edge.
    p.drawPath(tab);
    QLinearGradient fill(0, 4, 0, 13);
    fill.setColorAt(0, kFolderFront.lighter(110));
    fill.setColorAt(1, kFolderBack);
    p.setBrush(fill);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.setPen(QPen(QColor(255, 245, 200), 1));
    p.drawLine(QPointF(2.5, 4.5), QPointF(13.5, 4.5));
}

void TreeFolderOpen(QPainter& p, int, int) {
    p.setPen(QPen(kFolderEdge, 1));
    p.setBrush(kFolderBack);
    QPainterPath back;
    back.moveTo(1.5, 12.5);
    back.lineTo(1.5, 2.5);
    back.lineTo(5.5, 2.5);
    back.lineTo(6.5, 3.5);
    back.lineTo(12.5, 3.5);
    back.lineTo(12.5, 6.5);
    // The path is left open: the brush fills it as if it were closed, but the pen draws no line
    // along the missing side.
    p.drawPath(back);
    // A sheet inside the open folder.
    p.setBrush(QColor(250, 250, 245));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    // The sheet reaches down to 7.5 while the front starts at 6.5, so the front, painted after it,
    // hides its lower part and the sheet seems to stand inside.
    p.drawRect(QRectF(3.5, 4.5, 8, 3));
    p.setPen(QPen(kFolderEdge, 1));
    QLinearGradient fill(0, 6, 0, 13);
    fill.setColorAt(0, kFolderFront.lighter(112));
    fill.setColorAt(1, kFolderFront);
    p.setBrush(fill);
    p.drawPolygon(QPolygonF(
        {QPointF(1.5, 12.5), QPointF(4.5, 6.5), QPointF(15.0, 6.5), QPointF(12.0, 12.5)}));
}

void Document(QPainter& p, const QColor& letters) {
    // The page is just off white, so that it does not turn transparent.
    QPainterPath page;
    // The top-right corner is cut from (10, 0.5) to (13.5, 4); the darker triangle below fills in
    // the fold along that same line, so both need the same points.
    page.moveTo(2.5, 0.5);
    page.lineTo(10.0, 0.5);
    page.lineTo(13.5, 4.0);
    page.lineTo(13.5, 14.5);
    page.lineTo(2.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(250, 250, 244));
    p.drawPath(page);
    p.setBrush(QColor(215, 215, 210));
    p.drawPolygon(QPolygonF({QPointF(10.0, 0.5), QPointF(10.0, 4.0), QPointF(13.5, 4.0)}));
    // The pattern covers columns 4 to 12 and rows 5 to 9. The next call adds (9, 3) and (9, 4),
    // which extends the pattern's sixth column upwards into one stroke from row 3 to row 9. Move
    // both calls together.
    Pixels(p, 4, 5, {".XX..X...", "...X.X...", ".XXX.XXX.", "X..X.X..X", ".XXX.XXX."}, letters);
    Pixels(p, 9, 3, {"X", "X"}, letters);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(170, 170, 170));
    p.drawLine(4, 12, 11, 12);
    p.restore();
}

void TreeDevice(QPainter& p, int, int) { Document(p, QColor(128, 0, 0)); }
void TreeDeviceSelected(QPainter& p, int, int) { Document(p, QColor(230, 0, 230)); }

// ---- icons -----------------------------------------------------------------

void Lamp(QPainter& p, int w, int h, bool lit) {
    // The inset exceeds half the outline's width in both cases (0.6 against 0.5, 1.0 against 0.8),
    // so the rim is not cut off at the image border.
    const double inset = w <= 16 ? 0.6 : 1.0;
    const QRectF ball(inset, inset, w - 2 * inset, h - 2 * inset);
    // The centre of the gradient lies above and left of the middle, which makes the flat disc look
    // like a ball lit from there.
    QRadialGradient glow(QPointF(w * 0.38, h * 0.34), w * 0.62);
    if (lit) {
        glow.setColorAt(0.0, QColor(220, 255, 220));
        glow.setColorAt(0.35, QColor(60, 255, 60));
        glow.setColorAt(1.0, QColor(0, 150, 0));
    } else {
        glow.setColorAt(0.0, QColor(255, 255, 255));
        glow.setColorAt(0.6, QColor(245, 245, 245));
        glow.setColorAt(1.0, QColor(200, 200, 200));
    }
    p.setPen(QPen(lit ? QColor(0, 90, 0) : QColor(110, 110, 110), w <= 16 ? 1.0 : 1.6));
    p.setBrush(glow);
    p.drawEllipse(ball);
}

void LampLit(QPainter& p, int w, int h) { Lamp(p, w, h, true); }
void LampDark(QPainter& p, int w, int h) { Lamp(p, w, h, false); }

// The program icon: a flow meter, a round gauge on a pipe with the flow arrow.
void ProgramIcon(QPainter& p, int w, int) {
    // Everything below is in a 32-unit square, and the scale shrinks pen widths too. At 16 pixels
    // a pen of 1.0 would come out half a pixel wide, hence the thicker pens for the small picture:
    // 2.0 gives one full pixel.
    p.scale(w / 32.0, w / 32.0);
    const bool small = w <= 16;

    // Pipe across the lower half, with flanges at both ends.
    QLinearGradient steel(0, 19, 0, 29);
    steel.setColorAt(0.0, QColor(150, 190, 230));
    steel.setColorAt(0.45, QColor(60, 110, 180));
    steel.setColorAt(1.0, QColor(20, 50, 110));
    p.setPen(QPen(QColor(15, 35, 80), small ? 2.0 : 1.0));
    p.setBrush(steel);
    p.drawRect(QRectF(1, 19.5, 30, 9));
    // At 16 pixels a flange would be only 1.5 pixels wide, so it is left out, as is the scale
    // further down. The 22 and 24 pixel launcher icons do get both.
    if (!small) {
        p.drawRect(QRectF(0.5, 17.5, 3, 13));
        p.drawRect(QRectF(28.5, 17.5, 3, 13));
    }

    // Flow arrow on the pipe.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawPolygon(
        QPolygonF({QPointF(6, 22.5), QPointF(19, 22.5), QPointF(19, 20.5), QPointF(26, 24),
                   QPointF(19, 27.5), QPointF(19, 25.5), QPointF(6, 25.5)}));

    // Gauge body.
    QRadialGradient face(QPointF(13, 8), 14);
    face.setColorAt(0.0, QColor(255, 255, 255));
    face.setColorAt(1.0, QColor(215, 225, 235));
    p.setPen(QPen(QColor(30, 30, 40), small ? 2.4 : 1.8));
    p.setBrush(face);
    // Painted after the pipe, because the gauge's lower edge at 20.9 overlaps the pipe's top at
    // 19.5.
    p.drawEllipse(QRectF(6, 0.9, 20, 20));

    // Scale: green to red arc.
    if (!small) {
        QPen arc(QColor(40, 170, 60), 2.0, Qt::SolidLine, Qt::FlatCap);
        p.setPen(arc);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock, so a
        // negative span runs clockwise. Green goes from 200 down to 90 degrees, and red continues
        // from there to 20.
        p.drawArc(QRectF(9.5, 4.4, 13, 13), 200 * 16, -110 * 16);
        arc.setColor(QColor(220, 40, 30));
        p.setPen(arc);
        p.drawArc(QRectF(9.5, 4.4, 13, 13), 90 * 16, -70 * 16);
    }

    // Needle and hub.
    p.setPen(QPen(QColor(200, 20, 20), small ? 3.0 : 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 11), QPointF(21.5, 5.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 40));
    p.drawEllipse(QPointF(16, 11), small ? 2.4 : 1.8, small ? 2.4 : 1.8);
}

// The program icon drawn for the launcher at 48 pixels and more: the same
// gauge on the same pipe, with what a large picture can show and a small one
// cannot — bolts on the flanges, the scale's ticks, a bezel, a glass
// highlight, a shadow — and lines kept thin instead of growing with the size.
void ProgramIconLarge(QPainter& p, int w, int) {
    p.scale(w / 32.0, w / 32.0);
    const double px = 32.0 / w;  // one pixel in the 32-unit drawing
    const double line = std::max(0.5, 2.0 * px);

    // Shadow under the pipe.
    QRadialGradient shadow(QPointF(16, 30.4), 15);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 70));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QRectF(1, 29.2, 30, 2.6));

    // Pipe with flanges and their bolts.
    QLinearGradient steel(0, 19.5, 0, 28.5);
    steel.setColorAt(0.0, QColor(170, 205, 240));
    steel.setColorAt(0.35, QColor(80, 130, 200));
    steel.setColorAt(0.8, QColor(30, 65, 130));
    steel.setColorAt(1.0, QColor(20, 45, 100));
    p.setPen(QPen(QColor(15, 35, 80), line));
    p.setBrush(steel);
    // The pipe runs from 2.5 to 29.5, so its ends lie under the flanges, which are drawn over
    // them.
    p.drawRect(QRectF(2.5, 19.5, 27, 9));
    QLinearGradient flange(0, 17.5, 0, 30.5);
    flange.setColorAt(0.0, QColor(200, 215, 230));
    flange.setColorAt(0.5, QColor(120, 140, 165));
    flange.setColorAt(1.0, QColor(70, 85, 110));
    p.setBrush(flange);
    for (const double x : {0.5, 28.5}) {
        p.drawRoundedRect(QRectF(x, 17.5, 3, 13), 0.6, 0.6);
        // The bolts change pen and brush; without save and restore the second flange would be
        // drawn in the bolts' colours.
        p.save();
        p.setPen(QPen(QColor(40, 50, 70), line * 0.6));
        p.setBrush(QColor(225, 230, 238));
        for (const double y : {19.2, 28.8}) p.drawEllipse(QPointF(x + 1.5, y), 0.65, 0.65);
        p.restore();
    }

    // Flow arrow on the pipe, outlined.
    p.setPen(QPen(QColor(20, 50, 110, 200), line * 0.7));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPolygon(
        QPolygonF({QPointF(6, 22.6), QPointF(19, 22.6), QPointF(19, 20.7), QPointF(25.8, 24),
                   QPointF(19, 27.3), QPointF(19, 25.4), QPointF(6, 25.4)}));

    // Neck between the gauge and the pipe.
    QLinearGradient neck(13.5, 0, 18.5, 0);
    neck.setColorAt(0.0, QColor(90, 100, 120));
    neck.setColorAt(0.5, QColor(200, 208, 220));
    neck.setColorAt(1.0, QColor(90, 100, 120));
    p.setPen(QPen(QColor(30, 35, 50), line));
    p.setBrush(neck);
    p.drawRect(QRectF(14, 17.5, 4, 2.5));

    // Bezel and face.
    const QPointF centre(16, 10.9);
    // The end points are the top and bottom of the bezel, 10.9 - 10.3 and 10.9 + 10.3. They do not
    // follow the centre or the radius by themselves.
    QLinearGradient bezel(0, 0.6, 0, 21.2);
    bezel.setColorAt(0.0, QColor(235, 238, 244));
    bezel.setColorAt(0.5, QColor(130, 138, 152));
    bezel.setColorAt(1.0, QColor(60, 66, 80));
    p.setPen(QPen(QColor(25, 28, 38), line));
    p.setBrush(bezel);
    p.drawEllipse(centre, 10.3, 10.3);
    QRadialGradient face(QPointF(13.5, 7.5), 13);
    face.setColorAt(0.0, QColor(255, 255, 255));
    face.setColorAt(1.0, QColor(212, 222, 234));
    p.setPen(QPen(QColor(60, 66, 80), line * 0.7));
    p.setBrush(face);
    // The face is a smaller disc over the bezel; the difference in radius, 10.3 - 8.8, leaves a
    // ring 1.5 units wide.
    p.drawEllipse(centre, 8.8, 8.8);

    // Scale: green, yellow and red bands, then ticks over 240 degrees.
    const QRectF band(centre.x() - 6.8, centre.y() - 6.8, 13.6, 13.6);
    auto arc = [&](double fromDeg, double spanDeg, const QColor& colour) {
        p.setPen(QPen(colour, 1.3, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(band, static_cast<int>(fromDeg * 16), static_cast<int>(spanDeg * 16));
    };
    p.setBrush(Qt::NoBrush);
    // Each band starts where the one before it ends: 210 to 60, 60 to 20, 20 to -30. The spans add
    // up to the 240 degrees that the ticks cover, so a change to one band must be made up in
    // another.
    arc(210, -150, QColor(40, 170, 60));
    arc(60, -40, QColor(235, 190, 30));
    arc(20, -50, QColor(220, 40, 30));
    // 24 steps of 10 degrees need 25 ticks: i = 0 stands at 210 and i = 24 at -30. Every fourth
    // tick is a long one, which makes seven of them, 40 degrees apart.
    for (int i = 0; i <= 24; ++i) {
        const double deg = 210 - i * 10.0;
        const double rad = deg * 3.14159265358979 / 180;
        const bool major = i % 4 == 0;
        const double outer = 8.0, inner = major ? 5.6 : 6.5;
        p.setPen(QPen(QColor(30, 30, 40), major ? std::max(line, 0.45) : std::max(line * 0.6, 0.25),
                      Qt::SolidLine, Qt::FlatCap));
        // The sine is subtracted because y grows downwards in the image while the angles count
        // anticlockwise.
        p.drawLine(QPointF(centre.x() + inner * std::cos(rad), centre.y() - inner * std::sin(rad)),
                   QPointF(centre.x() + outer * std::cos(rad), centre.y() - outer * std::sin(rad)));
    }

    // Needle with its shadow, and the hub.
    const QPointF tip(centre.x() + 6.2 * std::cos(45 * 3.14159265358979 / 180),
                      centre.y() - 6.2 * std::sin(45 * 3.14159265358979 / 180));
    // The shadow uses the needle's own line, shifted slightly right and down, and goes first so
    // that the needle covers it.
    p.setPen(QPen(QColor(0, 0, 0, 60), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(0.4, 0.5), tip + QPointF(0.4, 0.5));
    p.setPen(QPen(QColor(200, 20, 20), 1.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, tip);
    QRadialGradient hub(centre - QPointF(0.4, 0.4), 1.8);
    hub.setColorAt(0.0, QColor(140, 140, 150));
    hub.setColorAt(1.0, QColor(25, 25, 35));
    p.setPen(Qt::NoPen);
    p.setBrush(hub);
    p.drawEllipse(centre, 1.5, 1.5);

    // Glass highlight.
    QLinearGradient glass(0, 2.5, 0, 10);
    glass.setColorAt(0.0, QColor(255, 255, 255, 150));
    glass.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(glass);
    p.drawEllipse(QRectF(10.5, 3, 11, 6));
}

// One row of the bitmap table in main. The id becomes the file name and has to agree with the IDB_
// constant in res/ResourceIds.h; this tool writes the numbers out itself, so a change there must
// be repeated here.
struct Bitmap {
    int id;
    int w, h;
    QColor background;
    Painter paint;
};

// Needs no size or background: each icon is drawn at 16 and at 32 pixels on a transparent ground,
// so its painter must cope with both.
struct Icon {
    int id;
    Painter paint;
};

}  // namespace

int main(int argc, char** argv) {
    // Must exist before text is drawn, as Qt's fonts depend on it. It also takes Qt's own options,
    // such as -platform, out of argc and argv, so the check below counts only what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <res folder>\n", argv[0]);
        return 2;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);

    const std::vector<Bitmap> bitmaps = {
        {131, 16, 15, kTransparentWhite, TreeRoot},
        {132, 16, 15, kTransparentWhite, TreeRootSelected},
        {133, 16, 15, kTransparentWhite, TreeFolderClosed},
        {146, 16, 15, kTransparentWhite, TreeFolderOpen},
        {144, 16, 15, kTransparentWhite, TreeDevice},
        {145, 16, 15, kTransparentWhite, TreeDeviceSelected},
        {134, 26, 20, kFace, WriteButtonNormal},
        {135, 26, 20, kFace, WriteButtonPressed},
        {136, 26, 20, kFace, WriteButtonDisabled},
        {137, 26, 20, kFace, WriteButtonFocused},
        {139, 74, 32, kPanel,
         [](QPainter& p, int w, int h) { StatusWord(p, w, h, "Wait", QColor(0, 100, 0), 20); }},
        {140, 74, 32, kPanel,
         [](QPainter& p, int w, int h) { StatusWord(p, w, h, "O.K.", QColor(0, 215, 0), 22); }},
        {142, 74, 32, kPanel,
         [](QPainter& p, int w, int h) { StatusWord(p, w, h, "ERROR", QColor(210, 0, 0), 17); }},
        {143, 74, 32, kPanel, StatusPanel},
    };
    // The ids 131 and 146 also occur among the bitmaps; the separate folders and the size in the
    // name keep the files apart.
    const std::vector<Icon> icons = {
        {128, ProgramIcon},
        {131, LampLit},
        {146, LampDark},
    };

    // Combined with &= and not &&, so Save runs for each picture even after one has failed.
    bool ok = true;
    for (const Bitmap& b : bitmaps)
        ok &= Save(Draw(b.w, b.h, b.background, b.paint), QString("bitmap/%1.png").arg(b.id));
    for (const Icon& i : icons)
        for (int size : {16, 32})
            ok &= Save(Draw(size, size, Qt::transparent, i.paint),
                       QString("icon/%1-%2.png").arg(i.id).arg(size));
    // The launcher's icon in the hicolor sizes, each drawn at its size: the
    // program's own pictures up to 32 pixels, the detailed one above.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        ok &= Save(Draw(size, size, Qt::transparent, size < 48 ? ProgramIcon : ProgramIconLarge),
                   QString("icon/launcher/talvik-%1.png").arg(size));
    // 1 means that at least one picture could not be written; the others may still have been
    // replaced. Wrong usage returns 2 before anything is drawn.
    return ok ? 0 : 1;
}
