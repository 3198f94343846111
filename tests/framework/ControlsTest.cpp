// The control classes: edits and rich edits, the input-filter primitive,
// drop-down lists, list view, tree view, address control, pictures.
#include "TestTemplates.h"

#include "framework/EditControls.h"
#include "framework/FilterRules.h"
#include "framework/IpAddressCtrl.h"
#include "framework/ListControls.h"
#include "framework/Resources.h"
#include "framework/TreeCtrl.h"

#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidgetItem>

#include <functional>

namespace fwtest {
namespace {

using namespace fw;
namespace t = fw::test;

using Controls = DialogTest;

// A digits-only field: every change cuts from the first offending character.
void MapDigitFilter(CDialog& dlg, int id, int* runs) {
    // The handler keeps dlg by reference and runs by pointer, so both must outlive the dialog's
    // run. ClearFrom changes the text and thereby sets the handler off again; that second run
    // finds digits only and stops the chain.
    dlg.MapChange(id, [&dlg, id, runs] {
        // Counted before the cut, so a run that cuts and the run its cut causes count as two.
        ++*runs;
        const int bad = FirstNonDigit(dlg.GetDlgItemTextQ(id));
        // Index 0 is a real offence (for "x1" the whole text goes); only a negative result means
        // that nothing is wrong.
        if (bad >= 0) dlg.ClearFrom(id, bad);
    });
}

TEST_F(Controls, FilterCutsFromTheFirstOffendingCharacterAndRunsAgain) {
    CDialog dlg(kMainTemplate);
    int runs = 0;
    MapDigitFilter(dlg, kEdit, &runs);
    RunWith(dlg, [&](CDialog& d) {
        t::TypeText(d, kEdit, "12a3");
        EXPECT_EQ(d.GetDlgItemText(kEdit), "123");
        // "1", "2", "12a" → cut → "12" (a second run), "123"
        EXPECT_EQ(runs, 5);
        runs = 0;
        // The dash at index 2 is the first offender, and all behind it goes, the good digits 6 and
        // 7 included.
        t::PasteText(d, kEdit, "45-6x7");
        EXPECT_EQ(d.GetDlgItemText(kEdit), "45");
        EXPECT_EQ(runs, 2);  // the paste, then the cut
        runs = 0;
        // The space at index 1 cuts this to "9", so text set by the program costs two runs as
        // well.
        d.SetDlgItemText(kEdit, "9 9");  // the program's text is filtered too
        EXPECT_EQ(d.GetDlgItemText(kEdit), "9");
        EXPECT_EQ(runs, 2);
        d.EndDialog(IDOK);
    });
}

TEST_F(Controls, FilterPrimitiveInAMultiLineRichEdit) {
    CDialog dlg(kMainTemplate);
    // Needed by the helper only: this test checks the texts, not the number of runs.
    int runs = 0;
    MapDigitFilter(dlg, kValueField, &runs);
    RunWith(dlg, [&](CDialog& d) {
        // In Win32 a rich edit reports changes only when its mask holds ENM_CHANGE, and the filter
        // lives on those reports; so the mask is set before the first key.
        d.GetRichEdit(kValueField)->SetEventMask(ENM_CHANGE | ENM_KEYEVENTS);
        t::TypeText(d, kValueField, "25");
        t::PressEnter(d, kValueField);  // the inserted line break is cut again
        EXPECT_EQ(d.GetDlgItemText(kValueField), "25");
        // The line break at index 1 is the first non-digit, so the 8 on the second line goes with
        // it.
        d.SetDlgItemText(kValueField, "7\r\n8");
        EXPECT_EQ(d.GetDlgItemText(kValueField), "7");
        d.GetEdit(kValueField)->ClearFrom(5);  // beyond the end: nothing
        EXPECT_EQ(d.GetDlgItemText(kValueField), "7");
        d.EndDialog(IDOK);
    });
}

TEST_F(Controls, ClearFromCountsLineBreaksAsTwoCharacters) {
    CDialog dlg(kMainTemplate);
    RunWith(dlg, [&](CDialog& d) {
        CEdit* readout = d.GetEdit(kReadout);
        readout->SetWindowText("Расход:\r\nКод АЦП: 12");
        EXPECT_EQ(readout->GetWindowText(), "Расход:\r\nКод АЦП: 12");
        // "Расход:" has 7 characters and the break 2, which makes 9; "Код " adds 4, so the cut is
        // at 13. Were the break one character, "Код А" would be left. The count is in characters,
        // not in UTF-8 bytes, of which each Cyrillic letter takes two.
        readout->ClearFrom(9 + 4);  // after "Расход:\r\nКод "
        EXPECT_EQ(readout->GetWindowText(), "Расход:\r\nКод ");
        int start = -1, end = -1;
        // Position 9 is the start of the second line. Reading 2 and 9 back shows that setting and
        // getting a selection count the break alike; with a one-character break on one side the
        // end would differ.
        readout->SetSel(2, 9);
        readout->GetSel(start, end);
        EXPECT_EQ(start, 2);
        EXPECT_EQ(end, 9);
        d.EndDialog(IDOK);
    });
}

TEST_F(Controls, EditSelectionReplaceAndLimit) {
    CDialog dlg(kMainTemplate);
    RunWith(dlg, [&](CDialog& d) {
        CEdit* edit = d.GetEdit(kEdit);
        edit->SetWindowText("abcdef");
        // The end is exclusive: 1 to 3 selects "bc", which "XY" replaces.
        edit->SetSel(1, 3);
        edit->ReplaceSel(std::string("XY"));
        EXPECT_EQ(edit->GetWindowText(), "aXYdef");
        // An end of -1 means the end of the text, so "Ydef" is selected and cleared.
        edit->SetSel(2, -1);
        edit->Clear();
        EXPECT_EQ(edit->GetWindowText(), "aX");
        // The field holds "aX" already, so the limit leaves room for one more character: the 1
        // goes in, the 2 is dropped.
        edit->SetLimitText(3);
        t::TypeText(d, kEdit, "12");
        EXPECT_EQ(edit->GetWindowText(), "aX1");
        EXPECT_EQ(edit->GetLimitText(), 3);

        // A password field gives back the text itself, not the marks it shows.
        t::TypeText(d, kPassword, "секрет");
        EXPECT_EQ(d.GetDlgItemText(kPassword), "секрет");

        d.SetDlgItemText(kPlainMultiLine, "a\r\nb");
        EXPECT_EQ(d.GetDlgItemText(kPlainMultiLine), "a\r\nb");

        // The field is full at its limit of 3, so the unchanged text alone would prove little; the
        // false from TypeText is what shows that a disabled field takes no keys.
        d.EnableDlgItem(kEdit, false);
        EXPECT_FALSE(t::TypeText(d, kEdit, "z"));
        EXPECT_EQ(edit->GetWindowText(), "aX1");
        d.EndDialog(IDOK);
    });
}

TEST_F(Controls, RichEditFormatsAndBackground) {
    CDialog dlg(kMainTemplate);
    RunWith(dlg, [&](CDialog& d) {
        CRichEdit* box = d.GetRichEdit(kReadout);
        // Checked twice, through the control's getter and in the Qt palette the widget paints
        // from, so a colour that is stored but not applied fails.
        box->SetBackgroundColor(QColor(145, 190, 160));
        EXPECT_EQ(box->GetBackgroundColor(), QColor(145, 190, 160));
        EXPECT_EQ(box->Widget()->palette().color(QPalette::Base), QColor(145, 190, 160));

        CharFormat format;
        format.face = "Courier";
        // A twip is a twentieth of a point, so this is 14 points; the font below is checked in
        // pixels.
        format.twips = 280;
        format.bold = true;
        // The format is set before any text, so the text that follows has to pick it up from the
        // default.
        box->SetDefaultCharFormat(format);
        box->SetParagraphAlignment(Qt::AlignLeft);
        box->SetWindowText("ПОИСК ДАТЧИКА\r\n");
        const QFont font = box->GetDefaultFont();
        EXPECT_TRUE(font.bold());
        EXPECT_EQ(font.pixelSize(), 15);
        // The face asked for is replaced by a monospaced family, and either of these two will do.
        EXPECT_TRUE(font.family() == "Liberation Mono" || font.family() == "DejaVu Sans Mono");
        EXPECT_EQ(box->GetParagraphAlignment(), Qt::AlignLeft);
        // Text set later keeps the default format.
        auto* edit = static_cast<QTextEdit*>(box->Widget());
        // Bold may sit in the characters' own format or in the document's default font; either
        // passes, so the test does not depend on where the control keeps it.
        EXPECT_TRUE(edit->document()->firstBlock().charFormat().font().bold() ||
                    edit->document()->defaultFont().bold());

        CRichEdit* field = d.GetRichEdit(kValueField);
        // Bold is left untouched here, and the check below relies on a new CharFormat not being
        // bold.
        CharFormat value;
        value.face = "Courier New";
        value.twips = 160;
        field->SetDefaultCharFormat(value);
        field->SetSelectionCharFormat(value);
        EXPECT_EQ(field->GetDefaultFont().pixelSize(), 11);
        EXPECT_FALSE(field->GetDefaultFont().bold());
        d.EndDialog(IDOK);
    });
}

TEST_F(Controls, ListViewInReportViewWithCheckBoxes) {
    CDialog dlg(kMainTemplate);
    RunWith(dlg, [&](CDialog& d) {
        CListCtrl* list = d.GetListCtrl(kList);
        EXPECT_EQ(list->InsertColumn(0, QString::fromUtf8("Название параметра"), LVCFMT_LEFT, 232),
                  0);
        list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        EXPECT_EQ(list->GetExtendedStyle(),
                  LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        const char* names[] = {"Текущий расход (м^3/ч)", "Интеграл V+", "Интеграл V-", "Интеграл V",
                               "Время наработки (ч)"};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(list->InsertItem(i, std::string(names[i])), i);
        EXPECT_EQ(list->GetItemCount(), 5);
        EXPECT_EQ(list->GetColumnCount(), 1);
        EXPECT_EQ(list->GetColumnWidth(0), 232);
        EXPECT_EQ(list->GetColumnHeading(0), QString::fromUtf8("Название параметра"));
        EXPECT_EQ(list->GetItemTextQ(4, 0), QString::fromUtf8("Время наработки (ч)"));
        // The program ticks 1 and 3, then the user's toggles clear 3 and tick 0, which leaves rows
        // 0 and 1. Toggling one ticked and one empty row covers both directions.
        list->SetCheck(1, true);
        list->SetCheck(3, true);
        t::ToggleListCheck(d, kList, 3);
        t::ToggleListCheck(d, kList, 0);
        std::vector<bool> checks;
        for (int i = 0; i < 5; ++i) checks.push_back(list->GetCheck(i));
        EXPECT_EQ(checks, (std::vector<bool>{true, true, false, false, false}));
        EXPECT_TRUE(t::SelectListRow(d, kList, 2));
        EXPECT_EQ(list->GetSelectionMark(), 2);
        list->DeleteAllItems();
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_EQ(list->GetColumnCount(), 1);  // the column stays
        d.EndDialog(IDOK);
    });
}

TEST_F(Controls, TreeBuildsNavigatesAndMovesTheSelectionOnDelete) {
    CDialog dlg(kMainTemplate);
    std::vector<QString> selections;
    // The handler asks the tree for its selection while the change is being reported, so the new
    // item must be in place by then, also when a deletion caused the change. The texts are
    // compared after the dialog has ended.
    dlg.MapSelChange(kTree, [&] {
        CTreeCtrl* tree = dlg.GetTreeCtrl(kTree);
        selections.push_back(tree->GetItemTextQ(tree->GetSelectedItem()));
    });
    RunWith(dlg, [&](CDialog& d) {
        CTreeCtrl* tree = d.GetTreeCtrl(kTree);
        CImageList images;
        QPixmap a(16, 15), b(16, 15);
        a.fill(Qt::red);
        b.fill(Qt::blue);
        // Add returns the picture's index in the list; the image numbers given to InsertItem below
        // are these indexes. A bitmap that can't be found gives -1.
        EXPECT_EQ(images.Add(a), 0);
        EXPECT_EQ(images.Add(b), 1);
        EXPECT_EQ(images.Add(4711), -1);  // no such bitmap
        tree->SetImageList(images);

        HTREEITEM root = tree->InsertItem("Все узлы", 0, 1);
        tree->SetItemHasChildren(root, false);
        EXPECT_FALSE(tree->ItemHasChildren(root));
        HTREEITEM n1 = tree->InsertItem("Узел 1", 0, 1, root, 10);
        EXPECT_TRUE(tree->ItemHasChildren(root));  // a child turns the button on
        HTREEITEM n2 = tree->InsertItem("Узел 2", 0, 1, root, 20);
        // The two images are swapped against the other items (1 normal, 0 selected), so a getter
        // that mixed them up would be noticed.
        HTREEITEM d1 = tree->InsertItem("Прибор", 1, 0, n2, 21);
        EXPECT_EQ(tree->GetCount(), 4);
        EXPECT_EQ(tree->GetRootItem(), root);
        EXPECT_EQ(tree->GetChildItem(root), n1);
        EXPECT_EQ(tree->GetNextSiblingItem(n1), n2);
        EXPECT_EQ(tree->GetPrevSiblingItem(n2), n1);
        EXPECT_EQ(tree->GetNextSiblingItem(n2), nullptr);
        EXPECT_EQ(tree->GetParentItem(d1), n2);
        EXPECT_EQ(tree->GetParentItem(root), nullptr);
        EXPECT_EQ(tree->GetItemData(n2), 20);
        int image = -1, selected = -1;
        tree->GetItemImage(d1, image, selected);
        EXPECT_EQ(image, 1);
        EXPECT_EQ(selected, 0);

        tree->SetItemText(n1, std::string("Узел один"));
        EXPECT_EQ(tree->GetItemText(n1), "Узел один");
        tree->Expand(root);
        EXPECT_TRUE(tree->IsExpanded(root));

        // Only root has been expanded so far; n2 has to open by itself for d1 to be seen.
        tree->SelectItem(d1);
        EXPECT_TRUE(tree->IsExpanded(n2));  // the path to a selected item opens
        tree->DeleteItem(d1);               // no sibling left: the parent is selected
        EXPECT_EQ(tree->GetSelectedItem(), n2);
        tree->SetItemHasChildren(n2, false);
        EXPECT_FALSE(tree->ItemHasChildren(n2));
        // n1 comes before n2, so deleting it tests the step to the next sibling. After that n2 is
        // the only child, and deleting it leaves just the parent.
        tree->SelectItem(n1);
        tree->DeleteItem(n1);  // the next sibling takes the selection
        EXPECT_EQ(tree->GetSelectedItem(), n2);
        tree->DeleteItem(n2);  // the previous sibling, else the parent
        EXPECT_EQ(tree->GetSelectedItem(), root);
        tree->DeleteAllItems();
        EXPECT_EQ(tree->GetCount(), 0);
        d.EndDialog(IDOK);
    });
    // One entry per change: d1 selected, its parent after the deletion, n1 under its new text, n2,
    // then root. DeleteAllItems adds no entry.
    EXPECT_EQ(selections,
              (std::vector<QString>{QString::fromUtf8("Прибор"), QString::fromUtf8("Узел 2"),
                                    QString::fromUtf8("Узел один"), QString::fromUtf8("Узел 2"),
                                    QString::fromUtf8("Все узлы")}));
}

// Children on demand: each way of reaching the children of a marked item
// fills it once, before anything else is inserted under it.
TEST_F(Controls, TreeFillsPendingChildrenOnceWhenTheyAreFirstNeeded) {
    CDialog dlg(kMainTemplate);
    // Each entry reaches the children by another route. The user's one goes straight to the Qt
    // item, past the control's own Expand; GetCount takes no item, as it has to fill every marked
    // one to count right.
    const struct {
        const char* how;
        std::function<void(CTreeCtrl&, HTREEITEM)> reach;
    } cases[] = {
        {"Expand", [](CTreeCtrl& t, HTREEITEM item) { t.Expand(item); }},
        {"Expand toggle", [](CTreeCtrl& t, HTREEITEM item) { t.Expand(item, TVE_TOGGLE); }},
        {"opened by the user", [](CTreeCtrl&, HTREEITEM item) { item->setExpanded(true); }},
        {"GetChildItem", [](CTreeCtrl& t, HTREEITEM item) { t.GetChildItem(item); }},
        {"GetCount", [](CTreeCtrl& t, HTREEITEM) { t.GetCount(); }},
        {"a child inserted",
         [](CTreeCtrl& t, HTREEITEM item) { t.InsertItem("новый", 0, 0, item); }},
    };
    RunWith(dlg, [&](CDialog& d) {
        CTreeCtrl& tree = *d.GetTreeCtrl(kTree);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.how);
            tree.DeleteAllItems();
            int fills = 0;
            // The filler refers to this round's fills, so a new one is set in each round before an
            // item is marked. It inserts under the very item being filled, and inserting a child
            // is itself a way to start a fill: those calls must not start a second one.
            tree.SetChildrenFiller([&](HTREEITEM item) {
                ++fills;
                tree.InsertItem("первый", 0, 0, item);
                tree.InsertItem("второй", 0, 0, item);
            });
            const HTREEITEM root = tree.InsertItem("Все узлы", 0, 1);
            const HTREEITEM node = tree.InsertItem("Узел", 0, 1, root);
            ASSERT_TRUE(tree.SetChildrenPending(node));
            EXPECT_TRUE(tree.ItemHasChildren(node)) << "the button shows before the rows exist";
            // Read from the Qt item, because the tree's own GetChildItem or GetCount would fill
            // it.
            EXPECT_EQ(node->childCount(), 0);
            EXPECT_EQ(fills, 0);

            tree.Expand(root);
            c.reach(tree, node);
            EXPECT_EQ(fills, 1);
            // Two rows from the filler, or three when the route inserted one itself; that one must
            // come after the filler's, as the next two checks show.
            ASSERT_GE(node->childCount(), 2);
            EXPECT_EQ(tree.GetItemTextQ(node->child(0)), QStringLiteral("первый"));
            EXPECT_EQ(tree.GetItemTextQ(node->child(1)), QStringLiteral("второй"));
            // Closing, opening and asking for the child again would each fill a second time if the
            // mark were still there.
            tree.Expand(node, TVE_COLLAPSE);
            tree.Expand(node);
            EXPECT_EQ(tree.GetChildItem(node), node->child(0));
            EXPECT_EQ(fills, 1) << "filled once";
        }
        // A marked item deleted unfilled is never filled.
        int fills = 0;
        tree.DeleteAllItems();
        tree.SetChildrenFiller([&](HTREEITEM) { ++fills; });
        const HTREEITEM root = tree.InsertItem("Все узлы", 0, 1);
        const HTREEITEM node = tree.InsertItem("Узел", 0, 1, root);
        tree.SetChildrenPending(node);
        tree.DeleteItem(node);
        // GetCount fills marked items, so it would also call the filler if the deleted node were
        // still known to the tree.
        EXPECT_EQ(tree.GetCount(), 1);
        EXPECT_EQ(fills, 0);
        d.EndDialog(IDOK);
    });
}

TEST(DottedAddress, ParsesAsInetAddr) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    };
    const Case cases[] = {
        {"192.168.0.10", true, 0xC0A8000A},
        {"0.0.0.0", true, 0},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"10.1", true, 0x0A000001},
        {"127.1.2", true, 0x7F010002},
        {"0x7f.0.0.1", true, 0x7F000001},
        {"010.0.0.1", true, 0x08000001},
        {"3232235530", true, 0xC0A8000A},
        {"256.0.0.1", false, 0},
        {"1.2.3.4.5", false, 0},
        {"", false, 0},
        {"1..2.3", false, 0},
        {"a.b.c.d", false, 0},
        {"09.0.0.1", false, 0},
        {"1.2.3.256", false, 0},
    };
    for (const Case& c : cases) {
        const auto value = ParseDottedIPv4(c.text);
        EXPECT_EQ(value.has_value(), c.ok) << c.text;
        if (value && c.ok) {
            EXPECT_EQ(*value, c.value) << c.text;
        }
    }
    EXPECT_EQ(FormatDottedIPv4(0xC0A8000A), "192.168.0.10");
    EXPECT_EQ(FormatDottedIPv4(0x08000001), "8.0.0.1");
}

TEST_F(Controls, AddressControlWithBlankParts) {
    CDialog dlg(kMainTemplate);
    RunWith(dlg, [&](CDialog& d) {
        CIPAddressCtrl* ip = d.GetIPAddress(kAddress);
        EXPECT_TRUE(ip->IsBlank());
        // Starts at 1 so that the check shows a blank control writing 0 rather than leaving the
        // variable alone. The return value is the number of parts filled in.
        uint32_t a = 1;
        EXPECT_EQ(ip->GetAddress(a), 0);
        EXPECT_EQ(a, 0u);
        EXPECT_EQ(ip->GetWindowText(), "0.0.0.0");

        ip->SetAddress(0xC0A8000A);
        EXPECT_EQ(ip->GetWindowText(), "192.168.0.10");
        EXPECT_EQ(ip->FieldText(0), "192");

        ip->ClearAddress();
        // Parts count from 0 at the left, so 10 lands in the highest byte and 7 in the second
        // lowest: 0x0A000700, with two parts filled.
        ip->SetFieldText(0, "10");
        ip->SetFieldText(2, "7");
        EXPECT_FALSE(ip->IsBlank());
        EXPECT_EQ(ip->GetAddress(a), 2);
        EXPECT_EQ(a, 0x0A000700u);  // blank parts read as 0
        EXPECT_EQ(ip->GetWindowText(), "10.0.7.0");

        ip->ClearAddress();
        t::TypeText(d, kAddress, "300.1.2.3");  // above 255 becomes 255
        EXPECT_EQ(ip->GetWindowText(), "255.1.2.3");
        ip->SetWindowText("1.2.3.4");
        uint8_t b0, b1, b2, b3;
        EXPECT_EQ(ip->GetAddress(b0, b1, b2, b3), 4);
        EXPECT_EQ(b0, 1);
        EXPECT_EQ(b3, 4);
        ip->SetWindowText("not an address");
        EXPECT_TRUE(ip->IsBlank());

        ip->EnableWindow(false);  // disabled it keeps and shows its value
        ip->SetAddress(0x01020304);
        EXPECT_EQ(ip->GetWindowText(), "1.2.3.4");
        d.EndDialog(IDOK);
    });
}

TEST_F(Controls, BitmapButtonShowsThePictureOfItsState) {
    CDialog dlg(kMainTemplate);
    int clicks = 0;
    dlg.MapCommand(kPictureButton, [&] { ++clicks; });
    RunWith(dlg, [&](CDialog& d) {
        CBitmapButton* button = d.GetBitmapButton(kPictureButton);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->LoadBitmaps(4711, 4712, 4713, 4714));  // no such bitmaps
        // Four plain colours, so that a single pixel tells which picture is shown.
        QPixmap normal(26, 20), pressed(26, 20), focused(26, 20), disabled(26, 20);
        normal.fill(Qt::green);
        pressed.fill(Qt::darkGreen);
        focused.fill(Qt::yellow);
        disabled.fill(Qt::gray);
        button->SetPictures(normal, pressed, focused, disabled);
        // The focus is moved elsewhere first, since a focused button would show yellow here
        // instead of green.
        d.GotoDlgCtrl(kEdit);
        EXPECT_EQ(button->CurrentPicture().toImage().pixelColor(0, 0), QColor(Qt::green));
        button->SetFocus();
        EXPECT_EQ(button->CurrentPicture().toImage().pixelColor(0, 0), QColor(Qt::yellow));
        // The button had the focus a moment ago, yet the disabled picture must win over the
        // focused one.
        button->EnableWindow(false);
        EXPECT_EQ(button->CurrentPicture().toImage().pixelColor(0, 0), QColor(Qt::gray));
        t::Click(d, kPictureButton);
        EXPECT_EQ(clicks, 0);
        button->EnableWindow(true);
        t::Click(d, kPictureButton);
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(button->GetWindowText().empty());
        d.EndDialog(IDOK);
    });
}

TEST_F(Controls, PictureStatics) {
    // A template with a bitmap static and an icon static of unknown numbers.
    DialogTemplate tmpl;
    tmpl.id = 9010;
    tmpl.cx = 120;
    tmpl.cy = 60;
    // The bitmap static starts at 49 by 20, so the 74 by 32 checked later can only come from its
    // picture. No bitmap has the number 4711, and the dialog must open all the same.
    tmpl.controls = {{1061, ControlKind::BitmapStatic, "4711", 5, 5, 49, 20, kStyleNone},
                     {1141, ControlKind::IconStatic, "", 60, 5, 20, 20, kStyleNone}};
    ResourceTables tables;
    tables.dialogs[9010] = tmpl;
    // The template has to be registered before a dialog is made from its number.
    RegisterResources(tables);
    CDialog dlg(9010);
    RunWith(dlg, [&](CDialog& d) {
        CStatic* status = d.GetStatic(1061);
        EXPECT_FALSE(status->SetBitmap(4711));
        QPixmap picture(74, 32);
        picture.fill(Qt::gray);
        status->SetBitmap(picture);
        EXPECT_EQ(status->GetWindowRect().size(),
                  QSize(74, 32));  // a bitmap static takes its picture's size
        CStatic* lamp = d.GetStatic(1141);
        QPixmap green(16, 16);
        green.fill(Qt::green);
        lamp->SetIcon(QIcon(green));
        // Moved after the icon was set: the 16 by 16 picture must be drawn anew at 12 by 12, not
        // just once when it is assigned.
        lamp->MoveWindow(10, 10, 12, 12);
        const QPixmap shown = qobject_cast<QLabel*>(lamp->Widget())->pixmap();
        EXPECT_EQ(shown.size(), QSize(12, 12));  // the icon follows the control's size
        // An icon given as a QIcon has no resource number, so the id reads 0.
        EXPECT_EQ(lamp->GetIconId(), 0);
        d.EndDialog(IDOK);
    });
}

}  // namespace
}  // namespace fwtest
