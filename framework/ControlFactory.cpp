// Widgets for the control kinds of a template.
#include "framework/DialogWindow.h"

#include "framework/Control.h"
#include "framework/EditControls.h"
#include "framework/IpAddressCtrl.h"
#include "framework/ListControls.h"
#include "framework/TreeCtrl.h"
#include "framework/WidgetText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <optional>

namespace fw {
namespace {

// One common bit is enough, so a mask of several styles asks whether at least one of them is set.
bool Has(const ControlTemplate& t, uint32_t style) { return (t.style & style) != 0; }

// Accepts a positive number that fills the whole text: "107" gives 107, while "107a" stops after
// three of four characters and gives nothing, as do "0" and "-5". Text without a number, or with
// one too large for int, makes stoi throw, which also ends in nullopt.
std::optional<int> ResourceNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::size_t used = 0;
    try {
        const int n = std::stoi(text, &used);
        if (used == text.size() && n > 0) return n;
    } catch (...) {
    }
    return std::nullopt;
}

// Centre wins if both centre and right are set.
Qt::Alignment TextAlignment(const ControlTemplate& t) {
    if (Has(t, kStyleCentre)) return Qt::AlignHCenter | Qt::AlignTop;
    if (Has(t, kStyleRight)) return Qt::AlignRight | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

Qt::ScrollBarPolicy Bars(bool on) { return on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff; }

// Builds only the widget and its CStatic. Label text and pictures are left to CreateControl,
// because fitting a line and drawing an icon both depend on the final size.
std::unique_ptr<CControl> MakeStatic(CDialog& owner, const ControlTemplate& t, QWidget* client) {
    QWidget* widget = nullptr;
    switch (t.kind) {
        case ControlKind::StaticFrame: {
            auto* frame = new QFrame(client);
            frame->setFrameStyle(Has(t, kStyleSunken) ? (QFrame::Panel | QFrame::Sunken)
                                                      : (QFrame::Box | QFrame::Sunken));
            widget = frame;
            break;
        }
        case ControlKind::EtchedHorz:
        case ControlKind::EtchedVert: {
            auto* line = new QFrame(client);
            line->setFrameStyle(
                (t.kind == ControlKind::EtchedHorz ? QFrame::HLine : QFrame::VLine) |
                QFrame::Sunken);
            widget = line;
            break;
        }
        case ControlKind::GroupBox: {
            // As on Windows, the frame line runs through the middle of the
            // title, so the controls placed just below the title stay clear of it.
            auto* group = new QGroupBox(ToQ(t.text), client);
            group->setStyleSheet(QStringLiteral(
                "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: "
                "0.5em; }"
                "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                " left: 6px; top: 0px; padding: 0px 2px; }"));
            widget = group;
            break;
        }
        // Plain, icon and bitmap statics share a QLabel, but only the plain one wraps its text.
        default: {
            auto* label = new QLabel(client);
            label->setAlignment(TextAlignment(t));
            // Without this, QLabel guesses the format and would render text that looks like HTML
            // as markup.
            label->setTextFormat(Qt::PlainText);
            label->setContentsMargins(0, 0, 0, 0);
            if (t.kind == ControlKind::Static) label->setWordWrap(true);
            if (Has(t, kStyleSunken)) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                label->setLineWidth(1);
            } else if (Has(t, kStyleBorder)) {
                label->setFrameStyle(QFrame::Box | QFrame::Plain);
            }
            widget = label;
            break;
        }
    }
    auto control = std::make_unique<CStatic>(owner, t, widget);
    return control;
}

QAbstractButton* MakeButtonWidget(const ControlTemplate& t, QWidget* client) {
    switch (t.kind) {
        case ControlKind::CheckBox:
            return new QCheckBox(ToLf(ToQ(t.text)), client);
        case ControlKind::RadioButton: {
            auto* radio = new CIndependentRadio(client);
            radio->setText(ToLf(ToQ(t.text)));
            return radio;
        }
        case ControlKind::BitmapButton:
            return new CPictureButton(client);
        default: {
            auto* button = new QPushButton(ToLf(ToQ(t.text)), client);
            // Push buttons in a QDialog are auto-default unless told otherwise, and then the one
            // with the focus would take over the Enter key from the template's default button.
            button->setAutoDefault(false);
            button->setDefault(t.kind == ControlKind::DefPushButton);
            return button;
        }
    }
}

QTextEdit* MakeRichWidget(const ControlTemplate& t, QWidget* client) {
    auto* rich = new QTextEdit(client);
    rich->setAcceptRichText(false);
    rich->setTabChangesFocus(true);
    rich->document()->setDocumentMargin(1);
    // Opaque: a change of its state or colours repaints the field alone,
    // not the group box and dialog beneath it as well.
    rich->setAutoFillBackground(true);
    const bool multi = Has(t, kStyleMultiLine);
    rich->setLineWrapMode((!multi || Has(t, kStyleAutoHScroll) || Has(t, kStyleHScroll))
                              ? QTextEdit::NoWrap
                              : QTextEdit::WidgetWidth);
    rich->setVerticalScrollBarPolicy(Bars(Has(t, kStyleVScroll)));
    rich->setHorizontalScrollBarPolicy(Bars(Has(t, kStyleHScroll)));
    if (!Has(t, kStyleBorder)) rich->setFrameStyle(QFrame::NoFrame);
    if (Has(t, kStyleReadOnly)) {
        rich->setReadOnly(true);
        rich->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    rich->setPlainText(ToLf(ToQ(t.text)));
    return rich;
}

std::unique_ptr<CControl> MakeEdit(CDialog& owner, const ControlTemplate& t, QWidget* client) {
    if (Has(t, kStyleMultiLine)) {
        auto* plain = new QPlainTextEdit(client);
        // Tab moves on to the next control instead of inserting a tab character.
        plain->setTabChangesFocus(true);
        plain->setLineWrapMode(Has(t, kStyleAutoHScroll) ? QPlainTextEdit::NoWrap
                                                         : QPlainTextEdit::WidgetWidth);
        plain->setVerticalScrollBarPolicy(Bars(Has(t, kStyleVScroll)));
        plain->setHorizontalScrollBarPolicy(Bars(Has(t, kStyleHScroll)));
        if (!Has(t, kStyleBorder)) plain->setFrameStyle(QFrame::NoFrame);
        plain->setReadOnly(Has(t, kStyleReadOnly));
        plain->setPlainText(ToLf(ToQ(t.text)));
        return std::make_unique<CEdit>(owner, t, plain);
    }
    auto* line = new QLineEdit(ToQ(t.text), client);
    line->setFrame(Has(t, kStyleBorder));
    line->setReadOnly(Has(t, kStyleReadOnly));
    if (Has(t, kStylePassword)) line->setEchoMode(QLineEdit::Password);
    if (Has(t, kStyleCentre)) line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // Set after the centre case, so right wins here if both styles are present, unlike in
    // TextAlignment.
    if (Has(t, kStyleRight)) line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator restricts what the user enters: digits of any count, or nothing at all. Text
    // set by the program is not held to it.
    if (Has(t, kStyleNumber))
        line->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
    return std::make_unique<CEdit>(owner, t, line);
}

// Takes rect by reference because it cuts the height down to the closed box; CreateControl applies
// the changed rectangle afterwards.
std::unique_ptr<CControl> MakeCombo(CDialog& owner, const ControlTemplate& t, QWidget* client,
                                    QRect& rect) {
    auto* combo = new QComboBox(client);
    combo->setEditable(t.kind == ControlKind::ComboDropDown);
    // Text typed into an editable box is not added to the list on Enter.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The template's height is that of the dropped list; the box itself is
    // one line high.
    const int boxHeight = std::min(rect.height(), combo->sizeHint().height());
    const int itemHeight = std::max(1, QFontMetrics(combo->font()).height() + 2);
    // For example, a template height of 100 with a box of 24 and items of 18 leaves 76, so 4 items
    // show before the list scrolls. If the template is no higher than the box, the division gives
    // 0 and the limit is raised to 1.
    combo->setMaxVisibleItems(std::max(1, (rect.height() - boxHeight) / itemHeight));
    rect.setHeight(boxHeight);
    return std::make_unique<CComboBox>(owner, t, combo);
}

std::unique_ptr<CControl> MakeListView(CDialog& owner, const ControlTemplate& t, QWidget* client) {
    auto* table = new QTableWidget(client);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setVisible(!Has(t, kStyleNoColumnHeader));
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setHighlightSections(false);
    // The row height follows the font, with 4 extra pixels, instead of Qt's larger default.
    table->verticalHeader()->setDefaultSectionSize(QFontMetrics(table->font()).height() + 4);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setShowGrid(false);
    table->setWordWrap(false);
    if (!Has(t, kStyleBorder)) table->setFrameStyle(QFrame::NoFrame);
    return std::make_unique<CListCtrl>(owner, t, table);
}

std::unique_ptr<CControl> MakeTree(CDialog& owner, const ControlTemplate& t, QWidget* client) {
    auto* tree = new QTreeWidget(client);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    // The style decides only whether top-level items get branch marks; deeper levels are indented
    // either way.
    tree->setRootIsDecorated(Has(t, kStyleTreeLines));
    tree->setIndentation(19);
    tree->setUniformRowHeights(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setExpandsOnDoubleClick(true);
    tree->setAllColumnsShowFocus(true);
    if (!Has(t, kStyleBorder)) tree->setFrameStyle(QFrame::NoFrame);
    return std::make_unique<CTreeCtrl>(owner, t, tree);
}

}  // namespace

// These kinds only decorate the area around other controls, which are their siblings and not their
// children.
bool IsBackgroundKind(ControlKind kind) {
    return kind == ControlKind::GroupBox || kind == ControlKind::StaticFrame ||
           kind == ControlKind::EtchedHorz || kind == ControlKind::EtchedVert;
}

// Maps the template's rectangle to pixels, makes widget and control for the kind, and then applies
// what the kinds have in common. The widget is a child of client, so Qt deletes it with its
// parent, while the caller owns the returned control. The order after the switch matters: geometry
// first, then text or picture, then the disabled and hidden states.
std::unique_ptr<CControl> CreateControl(CDialog& owner, const ControlTemplate& t, QWidget* client,
                                        const DialogBaseUnits& units) {
    QRect rect = MapDialogRect(units, t.x, t.y, t.cx, t.cy);
    std::unique_ptr<CControl> control;
    // A new ControlKind needs a case here, since control stays null without one and is used right
    // after the switch.
    switch (t.kind) {
        case ControlKind::Static:
        case ControlKind::StaticFrame:
        case ControlKind::EtchedHorz:
        case ControlKind::EtchedVert:
        case ControlKind::GroupBox:
        case ControlKind::BitmapStatic:
        case ControlKind::IconStatic:
            control = MakeStatic(owner, t, client);
            break;
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            control = std::make_unique<CButton>(owner, t, MakeButtonWidget(t, client));
            break;
        case ControlKind::BitmapButton:
            control = std::make_unique<CBitmapButton>(owner, t, MakeButtonWidget(t, client));
            break;
        case ControlKind::Edit:
            control = MakeEdit(owner, t, client);
            break;
        case ControlKind::RichEdit:
            control = std::make_unique<CRichEdit>(owner, t, MakeRichWidget(t, client));
            break;
        case ControlKind::ComboDropList:
        case ControlKind::ComboDropDown:
            control = MakeCombo(owner, t, client, rect);
            break;
        case ControlKind::ListBox:
            control = std::make_unique<CListBox>(owner, t, new QListWidget(client));
            break;
        case ControlKind::ListView:
            control = MakeListView(owner, t, client);
            break;
        case ControlKind::TreeView:
            control = MakeTree(owner, t, client);
            break;
        case ControlKind::IpAddress:
            control = std::make_unique<CIPAddressCtrl>(owner, t, CreateIpAddressWidget(client));
            break;
    }
    QWidget* widget = control->Widget();
    widget->setGeometry(rect);
    // A frame may lie over the controls it surrounds; mouse events must pass through it to reach
    // them.
    if (IsBackgroundKind(t.kind)) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The control can still take the focus by a click but is left out of the Tab order.
    if (Has(t, kStyleNoTabStop)) widget->setFocusPolicy(Qt::ClickFocus);
    if (t.kind == ControlKind::Static) {
        // Goes through CStatic's DoSetText, which strips the mnemonic and may choose the narrow
        // face. That choice compares the text with the label's width, so the geometry has to be
        // set already.
        static_cast<CStatic*>(control.get())->SetWindowText(ToQ(t.text));
    } else if (t.kind == ControlKind::BitmapStatic || t.kind == ControlKind::IconStatic) {
        auto* picture = static_cast<CStatic*>(control.get());
        // Text that is not a valid number leaves the static without a picture.
        if (const auto number = ResourceNumber(t.text)) {
            if (t.kind == ControlKind::IconStatic) {
                // Overrides the size from the template, and does so before SetIcon, which draws
                // the icon at the widget's current size.
                widget->resize(32, 32);  // an icon static takes the icon's size
                picture->SetIcon(*number);
            } else {
                // A known bitmap also resizes the static to its own size, so only the position
                // from the template remains.
                picture->SetBitmap(*number);
            }
        }
    }
    if (Has(t, kStyleDisabled)) widget->setEnabled(false);
    // Child widgets normally appear together with their parent; one hidden explicitly stays hidden
    // until ShowWindow(true).
    if (Has(t, kStyleHidden)) widget->hide();
    return control;
}

}  // namespace fw
