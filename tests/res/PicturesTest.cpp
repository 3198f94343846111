// The compiled-in pictures and the agreement text: present, sized as the
// windows use them, and drawn as their names say.
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

// Loads pictures by number from the program's resources and checks their sizes, single pixels and
// counts of coloured pixels, so small changes to a drawing do not break the tests. The fixture
// registers the resources once, before its first test, so that the ":/" paths can be found.
// InitPictures stands outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside
// one. The agreement text is read as raw bytes and checked for its encoding and line ends.
static void InitPictures() { Q_INIT_RESOURCE(pictures); }

namespace {

class Pictures : public testing::Test {
protected:
    static void SetUpTestSuite() { InitPictures(); }

    // A path that is not found gives a null image and no error, so tests that need the picture
    // check isNull first.
    static QImage Bitmap(int id) { return QImage(QString(":/bitmap/%1.png").arg(id)); }
    static QImage Icon(int id, int size) {
        return QImage(QString(":/icon/%1-%2.png").arg(id).arg(size));
    }
};

struct BitmapSize {
    int id, w, h;
};

// The sizes form three groups that the tests below use: 16 by 15 for the tree, 26 by 20 for the
// write button and 74 by 32 for the status pictures.
const BitmapSize kBitmaps[] = {
    {131, 16, 15}, {132, 16, 15}, {133, 16, 15}, {146, 16, 15}, {144, 16, 15},
    {145, 16, 15}, {134, 26, 20}, {135, 26, 20}, {136, 26, 20}, {137, 26, 20},
    {139, 74, 32}, {140, 74, 32}, {142, 74, 32}, {143, 74, 32},
};

TEST_F(Pictures, EveryBitmapExistsInItsSize) {
    for (const auto& b : kBitmaps) {
        const QImage image = Bitmap(b.id);
        ASSERT_FALSE(image.isNull()) << b.id;
        EXPECT_EQ(image.width(), b.w) << b.id;
        EXPECT_EQ(image.height(), b.h) << b.id;
    }
}

TEST_F(Pictures, EveryIconExistsInBothSizes) {
    for (int id : {128, 131, 146}) {
        for (int size : {16, 32}) {
            const QImage image = Icon(id, size);
            ASSERT_FALSE(image.isNull()) << id << "-" << size;
            EXPECT_EQ(image.size(), QSize(size, size)) << id << "-" << size;
            // This shows only that the format can hold transparency; the lamp test looks at a
            // pixel that is in fact transparent.
            EXPECT_TRUE(image.hasAlphaChannel()) << id << "-" << size;
        }
    }
}

// Counts the pixels whose colour satisfies a test.
template <class Test>
int CountPixels(const QImage& image, Test test) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y))) ++n;
    return n;
}

// Green must lead both other channels, so white and grey never count. (0, 128, 0) passes, while
// the pale (200, 255, 200) fails because 255 is not above 260.
bool Greenish(const QColor& c) {
    return c.green() > 120 && c.green() > c.red() + 60 && c.green() > c.blue() + 60;
}
// Stricter than the green test: (255, 0, 0) passes, but (255, 200, 0) fails because 255 is not
// above 280.
bool Reddish(const QColor& c) {
    return c.red() > 150 && c.red() > c.green() + 80 && c.red() > c.blue() + 80;
}

// The tree's image list treats white as transparent: the corners must be
// white, and the picture itself must not vanish with them.
TEST_F(Pictures, TreeImagesHaveAWhiteBackground) {
    for (int id : {131, 132, 133, 146, 144, 145}) {
        const QImage image = Bitmap(id);
        ASSERT_FALSE(image.isNull()) << id;
        EXPECT_EQ(image.pixelColor(0, 0).rgb(), qRgb(255, 255, 255)) << id;
        // 15 is the last column of a picture 16 pixels wide.
        EXPECT_EQ(image.pixelColor(15, 0).rgb(), qRgb(255, 255, 255)) << id;
        // Counts the pixels that are not pure white, the ones still seen once white is
        // transparent. More than 16 * 15 / 4 = 60 of the 240 must remain.
        const int opaque =
            CountPixels(image, [](const QColor& c) { return c.rgb() != qRgb(255, 255, 255); });
        EXPECT_GT(opaque, 16 * 15 / 4) << id;
    }
}

// Each pair is a plain picture and its selected form; equal pictures would hide the selection.
TEST_F(Pictures, SelectedTreeImagesDifferFromTheirPlainOnes) {
    EXPECT_NE(Bitmap(131), Bitmap(132));
    EXPECT_NE(Bitmap(133), Bitmap(146));
    EXPECT_NE(Bitmap(144), Bitmap(145));
}

TEST_F(Pictures, WriteButtonArrowIsGreenExceptWhenDisabled) {
    for (int id : {134, 135, 137}) EXPECT_GT(CountPixels(Bitmap(id), Greenish), 20) << id;
    // Picture 136 is the disabled state and may not hold a single greenish pixel.
    EXPECT_EQ(CountPixels(Bitmap(136), Greenish), 0);
    EXPECT_NE(Bitmap(134), Bitmap(135));
    EXPECT_NE(Bitmap(134), Bitmap(137));
}

TEST_F(Pictures, StatusPicturesOnAGreyPanel) {
    for (int id : {139, 140, 142, 143}) {
        // Equal red, green and blue make a grey of any lightness, so the exact shade is left open.
        const QColor corner = Bitmap(id).pixelColor(5, 3);
        EXPECT_EQ(corner.red(), corner.green()) << id;
        EXPECT_EQ(corner.green(), corner.blue()) << id;
    }
    EXPECT_GT(CountPixels(Bitmap(139), Greenish), 0);   // Wait, dark green
    EXPECT_GT(CountPixels(Bitmap(140), Greenish), 40);  // O.K., bright green
    EXPECT_GT(CountPixels(Bitmap(142), Reddish), 40);   // ERROR, red
    // Neither count can be negative, so a sum of 0 means that there is no green and no red.
    EXPECT_EQ(CountPixels(Bitmap(143), Greenish) + CountPixels(Bitmap(143), Reddish), 0);
}

TEST_F(Pictures, LitLampIsGreenDarkLampIsWhite) {
    for (int size : {16, 32}) {
        // The middle pixel is (8, 8) in the small icon and (16, 16) in the large one.
        const QColor lit = Icon(131, size).pixelColor(size / 2, size / 2);
        const QColor dark = Icon(146, size).pixelColor(size / 2, size / 2);
        EXPECT_TRUE(Greenish(lit)) << size;
        EXPECT_GT(dark.lightness(), 230) << size;
        EXPECT_EQ(Icon(131, size).pixelColor(0, 0).alpha(), 0) << size;  // round, not square
    }
}

// ---- agreement text ------------------------------------------------------------

std::string AgreementBytes() {
    QFile file(":/text/168.txt");
    // A file that cannot be opened gives an empty string, which the test rejects first.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

TEST_F(Pictures, AgreementTextIsWindows1251WithCrLf) {
    const std::string text = AgreementBytes();
    ASSERT_FALSE(text.empty());
    int lines = 0;
    int cyrillic = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and then bytes from 0x80 up would be negative and fail the
        // comparisons below.
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\n') {
            // Stops the test before text[i - 1] could reach in front of the first byte.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(text[i - 1], '\r') << "bare LF at " << i;
            ++lines;
        } else if (b == '\r') {
            // A CR as the very last byte would have no next byte to compare.
            ASSERT_LT(i + 1, text.size());
            EXPECT_EQ(text[i + 1], '\n') << "bare CR at " << i;
        } else {
            // A tab (0x09) fails here too; only CR and LF are let through, by the branches above.
            EXPECT_GE(b, 0x20) << "control byte at " << i;
            EXPECT_NE(b, 0x98) << "unassigned byte at " << i;
            EXPECT_NE(b, 0x7F) << "control byte at " << i;
        }
        // The range 0xC0 to 0xFF holds the 64 letters from А to я. Ё and ё lie outside it and are
        // not counted.
        if (b >= 0xC0)  // А..я
            ++cyrillic;
    }
    EXPECT_TRUE(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n");
    EXPECT_GE(lines, 45);
    EXPECT_LE(lines, 60);
    EXPECT_GT(cyrillic, int(text.size()) / 3);  // Russian, not UTF-8 (whose bytes are D0/D1 pairs)
    EXPECT_EQ(text.find("\xD0\x9B"), std::string::npos);          // no UTF-8 "Л"
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), std::string::npos);  // no byte-order mark
    EXPECT_NE(text.find("TALVIK"), std::string::npos);
}

// The largest step of opacity between two neighbouring pixels: a drawn
// outline goes from clear to solid within a pixel or two, a smooth upscale
// spreads it over several.
int SharpestEdge(const QImage& image) {
    int sharpest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 1; x < image.width(); ++x)
            sharpest = std::max(
                sharpest, std::abs(qAlpha(image.pixel(x, y)) - qAlpha(image.pixel(x - 1, y))));
    return sharpest;
}

// Of the 2 x 2 blocks that show something, the share whose four pixels are
// equal: nearly all of them in a picture enlarged by whole multiples.
double UniformBlockShare(const QImage& image) {
    int shown = 0, uniform = 0;
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb a = image.pixel(x, y);
            if (qAlpha(a) == 0) continue;
            ++shown;
            uniform += a == image.pixel(x + 1, y) && a == image.pixel(x, y + 1) &&
                       a == image.pixel(x + 1, y + 1);
        }
    return shown ? static_cast<double>(uniform) / shown : 1.0;
}

TEST_F(Pictures, TheLauncherIconsAreDrawnAtTheirSizesNotEnlarged) {
    const QString folder = QString::fromUtf8(TALVIK_RES_DIR) + "/icon/launcher/";
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage image(folder + QString("talvik-%1.png").arg(size));
        ASSERT_FALSE(image.isNull()) << size;
        EXPECT_EQ(image.size(), QSize(size, size)) << size;
        EXPECT_TRUE(image.hasAlphaChannel()) << size;
    }
    // The two ways of enlarging the 32-pixel icon that the measures tell apart.
    const QImage small = Icon(128, 32).convertToFormat(QImage::Format_ARGB32);
    for (const int size : {128, 256}) {
        const QImage drawn = QImage(folder + QString("talvik-%1.png").arg(size))
                                 .convertToFormat(QImage::Format_ARGB32);
        const QImage smooth =
            small.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage blocky = small.scaled(size, size);
        EXPECT_LT(SharpestEdge(smooth), 96) << size;
        EXPECT_GE(SharpestEdge(drawn), 160) << size;
        EXPECT_GT(UniformBlockShare(blocky), 0.95) << size;
        EXPECT_LT(UniformBlockShare(drawn), 0.8) << size;
    }
}

}  // namespace
