// A dialog built from a template: sizes and positions converted from dialog
// units, caption, fonts, menu bar above the client area.
#include "TestTemplates.h"

#include "framework/DialogUnits.h"
#include "framework/EditControls.h"
#include "framework/Resources.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QWidget>

namespace fwtest {
namespace {

using namespace fw;

// MulDiv rounds to the nearest integer, and an exact half moves away from zero on either side. The
// conversions from dialog units to pixels below rest on this rule, so another rounding would move
// controls by a pixel.
TEST(DialogUnits, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    };
    // 7*6/4 is 10.5 and gives 11, 1*13/8 is 1.625 and gives 2, and -5*6/4 is -7.5 and gives -8,
    // not -7. A zero divisor does not trap but returns -1.
    const Case cases[] = {{7, 6, 4, 11}, {5, 6, 4, 8},   {1, 13, 8, 2}, {20, 13, 8, 33},
                          {3, 13, 8, 5}, {-5, 6, 4, -8}, {0, 6, 4, 0},  {10, 1, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DialogUnits, RectangleFromBaseUnits) {
    const DialogBaseUnits u{6, 13};
    // Horizontal values are scaled by cx/4 and vertical ones by cy/8: 178*6/4 = 267, 35*13/8 =
    // 56.875 gives 57, 49*6/4 = 73.5 gives 74, 20*13/8 = 32.5 gives 33. The height is rounded by
    // itself: taken from the rounded bottom edge, 55*13/8 = 89.375, it would be 89 - 57 = 32.
    EXPECT_EQ(MapDialogRect(u, 178, 35, 49, 20), QRect(267, 57, 74, 33));
    EXPECT_EQ(MapDialogRect(u, 0, 0, 295, 287), QRect(0, 0, 443, 466));
}

TEST(DialogUnits, WindowsFacesMapToInstalledFonts) {
    const QFont sans = MapFont("MS Sans Serif", 8);
    // Either family passes, because the face chosen depends on the fonts the machine has.
    EXPECT_TRUE(sans.family() == "Liberation Sans" || sans.family() == "DejaVu Sans")
        << sans.family().toStdString();
    // 8 points at 96 dots per inch are 8*96/72 = 10.67 pixels, rounded to 11. In the same way 14
    // points make 18.67, hence the 19 for "Courier New" below.
    EXPECT_EQ(sans.pixelSize(), 11);
    // The raster "Courier" maps a size smaller than the scalable "Courier New".
    const struct {
        const char* face;
        int pixels;
    } monos[] = {{"Courier New", 19}, {"Courier", 15}};
    for (const auto& m : monos) {
        const QFont mono = MapFont(m.face, 14, true);
        EXPECT_TRUE(mono.family() == "Liberation Mono" || mono.family() == "DejaVu Sans Mono")
            << m.face;
        EXPECT_EQ(mono.pixelSize(), m.pixels) << m.face;
        EXPECT_TRUE(mono.bold());
    }
    // A twip is a twentieth of a point, so 160/20 = 8 and 280/20 = 14.
    EXPECT_EQ(TwipsToPoints(160), 8);
    EXPECT_EQ(TwipsToPoints(280), 14);
}

TEST(DialogUnits, BaseUnitsOfTheDialogFontLookLikeWindows) {
    // The base units are measured from the mapped font, which differs between machines, so the
    // test accepts a range around 6 by 13 instead of exact numbers.
    const DialogBaseUnits u = ComputeBaseUnits(MapFont("MS Sans Serif", 8));
    EXPECT_GE(u.cx, 5);
    EXPECT_LE(u.cx, 7);
    EXPECT_GE(u.cy, 12);
    EXPECT_LE(u.cy, 15);
}

using DialogLayout = DialogTest;

TEST_F(DialogLayout, ControlsSitAtTheirConvertedPositions) {
    CDialog dlg(kMainTemplate);
    // The checks run inside the dialog's modal run, while its window and controls exist; EndDialog
    // at the end of the callback lets RunWith return.
    RunWith(dlg, [](CDialog& d) {
        const DialogTemplate& t = MainTemplate();
        const DialogBaseUnits u = d.BaseUnits();
        EXPECT_EQ(u.cx, ComputeBaseUnits(MapFont("MS Sans Serif", 8)).cx);
        EXPECT_EQ(u.cy, ComputeBaseUnits(MapFont("MS Sans Serif", 8)).cy);

        // The client area has the template's size, below the menu bar.
        EXPECT_EQ(d.GetClientRect().size(), QSize(MulDiv(t.cx, u.cx, 4), MulDiv(t.cy, u.cy, 8)));
        ASSERT_NE(d.MenuBar(), nullptr);
        const int menuHeight = d.MenuBar()->height();
        EXPECT_GT(menuHeight, 0);
        EXPECT_EQ(d.Client()->y(), menuHeight);
        EXPECT_EQ(d.Window()->size(),
                  QSize(d.GetClientRect().width(), d.GetClientRect().height() + menuHeight));
        EXPECT_EQ(d.Window()->minimumSize(), d.Window()->maximumSize());  // fixed size

        const auto controls = d.Controls();
        // The loop below indexes both lists with the same i, so the lengths must agree first. It
        // also relies on Controls() keeping the order of the template.
        ASSERT_EQ(controls.size(), t.controls.size());
        for (size_t i = 0; i < controls.size(); ++i) {
            const ControlTemplate& ct = t.controls[i];
            const QRect expected = MapDialogRect(u, ct.x, ct.y, ct.cx, ct.cy);
            // GetWindowRect counts from the client area, not from the window: the expected
            // rectangle has no menu height added although the client starts below the menu bar.
            const QRect actual = controls[i]->GetWindowRect();
            EXPECT_EQ(controls[i]->Kind(), ct.kind);
            if (ct.kind == ControlKind::ComboDropList) {
                // The template gives the dropped height; the box is one line.
                EXPECT_EQ(actual.topLeft(), expected.topLeft());
                EXPECT_EQ(actual.width(), expected.width());
                EXPECT_LE(actual.height(), expected.height());
            } else {
                EXPECT_EQ(actual, expected) << "control " << i << " id " << ct.id;
            }
            // Being children of the client widget, the controls move down together with it when
            // there is a menu bar.
            EXPECT_EQ(controls[i]->Widget()->parentWidget(), d.Client());
        }
        d.EndDialog(IDOK);
    });
}

TEST_F(DialogLayout, CaptionTextsAndStyles) {
    CDialog dlg(kMainTemplate);
    RunWith(dlg, [](CDialog& d) {
        EXPECT_EQ(d.GetWindowTextQ(), QString::fromUtf8("Проверка"));
        // A static's '&' marks a mnemonic; the text itself keeps it.
        auto* label = qobject_cast<QLabel*>(d.GetDlgItem(kLabel)->Widget());
        EXPECT_EQ(label->text(), QString::fromUtf8("Имя:"));
        EXPECT_EQ(d.GetDlgItemText(kLabel), "&Имя:");
        // This static carries the style that turns mnemonics off, so its '&' is shown as an
        // ordinary character.
        EXPECT_EQ(qobject_cast<QLabel*>(d.GetDlgItem(kNoPrefixLabel)->Widget())->text(), "A&B");
        EXPECT_FALSE(d.IsDlgItemEnabled(kDisabledButton));
        EXPECT_TRUE(d.IsDlgItemEnabled(kDoButton));
        // A line break in a caption reads back as "\r\n", the Windows form.
        EXPECT_EQ(d.GetDlgItemText(kCheck), "Запрашивать текущие\r\nзначения");
        EXPECT_TRUE(d.GetEdit(kPassword)->IsPassword());
        EXPECT_TRUE(d.GetEdit(kReadout)->IsReadOnly());
        EXPECT_TRUE(d.GetButton(IDOK)->IsDefault());
        EXPECT_EQ(d.GetFocusId(), kEdit);  // the first control that takes the focus
        // An id that no control has, -1 included, gives a null control, while the text getter
        // turns the same case into an empty string.
        EXPECT_EQ(d.GetDlgItem(-1), nullptr);
        EXPECT_EQ(d.GetDlgItem(4242), nullptr);
        EXPECT_EQ(d.GetDlgItemText(4242), "");
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(DialogLayout, AOneLineLabelThatWouldWrapTakesTheNarrowFace) {
    DialogTemplate tmpl;
    tmpl.id = 9011;
    tmpl.cx = 100;
    tmpl.cy = 40;
    // Both labels are 34 units wide, 51 pixels at a base width of 6, and 8 units high, which is
    // one text line. Only the first has a text long enough to overflow.
    tmpl.controls = {{1, ControlKind::Static, "Выход F1:", 5, 5, 34, 8, kStyleNone},
                     {2, ControlKind::Static, "OK", 5, 20, 34, 8, kStyleNone}};
    ResourceTables tables;
    tables.dialogs[9011] = tmpl;
    RegisterResources(tables);
    CDialog dlg(9011);
    RunWith(dlg, [](CDialog& d) {
        QWidget* wide = d.GetDlgItem(1)->Widget();
        const QFontMetrics base(d.Window()->font());
        // With some installed fonts the text fits as it is and no narrow face is due, so the check
        // applies only when the dialog's font really overflows the label.
        if (base.horizontalAdvance(QString::fromUtf8("Выход F1:")) > wide->width()) {
            EXPECT_EQ(wide->font().family(), "Liberation Sans Narrow");
            EXPECT_LE(QFontMetrics(wide->font()).horizontalAdvance(QString::fromUtf8("Выход F1:")),
                      wide->width());
        }
        // The narrow face is chosen for each label separately: the short text keeps the dialog's
        // font.
        EXPECT_EQ(d.GetDlgItem(2)->Widget()->font().family(), d.Window()->font().family());
        d.SetDlgItemText(1, "F1");  // fits again: back to the dialog's face
        EXPECT_EQ(wide->font().family(), d.Window()->font().family());
        d.EndDialog(IDOK);
    });
}

class SizingDialog : public CDialog {
public:
    SizingDialog() : CDialog(kSizingTemplate) {}
    QSize lastSize;
    int sizeCalls = 0;

protected:
    // Keeps the last size and a count, so that the test can tell that a resize was reported and
    // with which client size.
    void OnSize(int cx, int cy) override {
        lastSize = QSize(cx, cy);
        ++sizeCalls;
    }
};

TEST_F(DialogLayout, SizingBorderLetsTheWindowResize) {
    SizingDialog dlg;
    RunWith(dlg, [&](CDialog& d) {
        EXPECT_NE(d.Window()->minimumSize(), d.Window()->maximumSize());
        EXPECT_EQ(d.MenuBar(), nullptr);
        EXPECT_EQ(d.Client()->y(), 0);
        // The size is checked right after the call, so OnSize must have run before resize returns.
        // Without a menu bar the client area equals the whole window, 600 by 400.
        d.Window()->resize(600, 400);
        EXPECT_EQ(d.GetClientRect().size(), QSize(600, 400));
        EXPECT_EQ(dlg.lastSize, QSize(600, 400));
        d.EndDialog(IDOK);
    });
    EXPECT_GT(dlg.sizeCalls, 0);
}

TEST_F(DialogLayout, UnknownTemplateFailsTheRun) {
    CDialog dlg(4711);
    // A template number that is not registered makes DoModal return -1 at once, and no window is
    // left behind.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.IsWindow());
}

}  // namespace
}  // namespace fwtest
