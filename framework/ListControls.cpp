/*
 * Puts Windows-style list interfaces over Qt's combo box, list widget and table widget. The widget
 * work of the public methods runs in lambdas passed to CallOnUi or SendToUi, while DoSetText and
 * DoGetText touch the widget directly and so must already be on the UI thread. The combo box and
 * list box raise m_programChange around their own changes, because Qt signals those just like the
 * user's, and the connected handlers then send no SelChange. The table control keeps m_exStyle,
 * which decides how existing rows are adapted and new ones built.
 */
#include "framework/ListControls.h"

#include "framework/UiThread.h"
#include "framework/WidgetText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

namespace fw {

// ---- CComboBox ----------------------------------------------------------------

CComboBox::CComboBox(CDialog& owner, const ControlTemplate& tmpl, QComboBox* widget)
    : CControl(owner, tmpl, widget) {
    QObject::connect(widget, &QComboBox::currentIndexChanged, widget, [this] {
        if (!m_programChange) Notify(Notify::SelChange);
    });
}

namespace {
QComboBox* Combo(QWidget* w) { return static_cast<QComboBox*>(w); }
}  // namespace

int CComboBox::AddString(const QString& text) {
    return CallOnUi([&] {
        QComboBox* c = Combo(Widget());
        int at = c->count();
        // Goes past equal texts, compared without case, so a duplicate lands after those already
        // there: "b" added to "A", "B", "C" goes to index 2. The scan relies on the items being in
        // order, which InsertString does not ensure.
        if (Style() & kStyleSort) {
            at = 0;
            while (at < c->count() &&
                   QString::compare(c->itemText(at), text, Qt::CaseInsensitive) <= 0)
                ++at;
        }
        m_programChange = true;
        // Read before the insertion because Qt may select the first item put into an empty combo
        // box. With item 2 selected, an insertion at 1 moves the selection to 3, and one at 3
        // leaves it at 2.
        const int keep = c->currentIndex();
        c->insertItem(at, text);
        // Adding keeps the selection where it was (none stays none).
        c->setCurrentIndex(keep < 0 ? -1 : (at <= keep ? keep + 1 : keep));
        m_programChange = false;
        return at;
    });
}

int CComboBox::AddString(const std::string& utf8) { return AddString(ToQ(utf8)); }

int CComboBox::InsertString(int index, const QString& text) {
    return CallOnUi([&] {
        QComboBox* c = Combo(Widget());
        // An index outside 0 to count appends, and the sort style is not consulted, so the caller
        // decides the position.
        const int at = (index < 0 || index > c->count()) ? c->count() : index;
        m_programChange = true;
        const int keep = c->currentIndex();
        c->insertItem(at, text);
        c->setCurrentIndex(keep < 0 ? -1 : (at <= keep ? keep + 1 : keep));
        m_programChange = false;
        return at;
    });
}

int CComboBox::DeleteString(int index) {
    return CallOnUi([&] {
        QComboBox* c = Combo(Widget());
        // Failure returns CB_ERR; success returns how many items remain, which is 0 once the last
        // one is gone.
        if (index < 0 || index >= c->count()) return CB_ERR;
        m_programChange = true;
        c->removeItem(index);
        m_programChange = false;
        return c->count();
    });
}

void CComboBox::ResetContent() {
    SendToUi([&] {
        m_programChange = true;
        Combo(Widget())->clear();
        m_programChange = false;
    });
}

int CComboBox::GetCount() const {
    return CallOnUi([&] { return Combo(Widget())->count(); });
}

int CComboBox::SetCurSel(int index) {
    return CallOnUi([&] {
        QComboBox* c = Combo(Widget());
        // An index out of range clears the selection and returns CB_ERR, so passing -1 to deselect
        // gives the same result as a bad index.
        const int at = (index < 0 || index >= c->count()) ? -1 : index;
        m_programChange = true;
        c->setCurrentIndex(at);
        m_programChange = false;
        return at < 0 ? CB_ERR : at;
    });
}

int CComboBox::GetCurSel() const {
    return CallOnUi([&] {
        const int i = Combo(Widget())->currentIndex();
        return i < 0 ? CB_ERR : i;
    });
}

QString CComboBox::GetLBTextQ(int index) const {
    return CallOnUi([&] {
        QComboBox* c = Combo(Widget());
        return (index < 0 || index >= c->count()) ? QString() : c->itemText(index);
    });
}

std::string CComboBox::GetLBText(int index) const { return FromQ(GetLBTextQ(index)); }

int CComboBox::FindStringExact(const QString& text) const {
    return CallOnUi([&] {
        QComboBox* c = Combo(Widget());
        for (int i = 0; i < c->count(); ++i)
            if (QString::compare(c->itemText(i), text, Qt::CaseInsensitive) == 0) return i;
        return CB_ERR;
    });
}

void CComboBox::DoSetText(const QString& text) {
    QComboBox* c = Combo(Widget());
    // An editable combo box takes any text without selecting an item. Otherwise the text must
    // match a whole item, with case ignored by MatchFixedString, and a text without a match clears
    // the selection through index -1.
    if (c->isEditable()) {
        c->setEditText(text);
    } else {
        const int i = c->findText(text, Qt::MatchFixedString);
        m_programChange = true;
        c->setCurrentIndex(i);
        m_programChange = false;
    }
}

QString CComboBox::DoGetText() const {
    QComboBox* c = Combo(Widget());
    // The edit text is returned even when no item matches it; a plain drop-down list has text only
    // while an item is selected.
    return c->isEditable() ? c->currentText()
                           : (c->currentIndex() < 0 ? QString() : c->currentText());
}

// ---- CListBox -------------------------------------------------------------------

namespace {
QListWidget* List(QWidget* w) { return static_cast<QListWidget*>(w); }
}  // namespace

CListBox::CListBox(CDialog& owner, const ControlTemplate& tmpl, QListWidget* widget)
    : CControl(owner, tmpl, widget) {
    QObject::connect(widget, &QListWidget::currentRowChanged, widget, [this] {
        if (!m_programChange) Notify(Notify::SelChange);
    });
    QObject::connect(widget, &QListWidget::itemDoubleClicked, widget,
                     [this] { Notify(Notify::DoubleClick); });
}

int CListBox::AddString(const QString& text) {
    return CallOnUi([&] {
        QListWidget* l = List(Widget());
        m_programChange = true;
        int at = l->count();
        // Same order as in CComboBox::AddString, duplicates after their equals. No selection is
        // restored here, since Qt's view keeps its current item when rows are inserted around it.
        if (Style() & kStyleSort) {
            at = 0;
            while (at < l->count() &&
                   QString::compare(l->item(at)->text(), text, Qt::CaseInsensitive) <= 0)
                ++at;
        }
        l->insertItem(at, text);
        m_programChange = false;
        return at;
    });
}

void CListBox::ResetContent() {
    SendToUi([&] {
        m_programChange = true;
        List(Widget())->clear();
        m_programChange = false;
    });
}

int CListBox::GetCount() const {
    return CallOnUi([&] { return List(Widget())->count(); });
}

int CListBox::SetCurSel(int index) {
    return CallOnUi([&] {
        QListWidget* l = List(Widget());
        const int at = (index < 0 || index >= l->count()) ? -1 : index;
        m_programChange = true;
        l->setCurrentRow(at);
        m_programChange = false;
        return at < 0 ? LB_ERR : at;
    });
}

int CListBox::GetCurSel() const {
    return CallOnUi([&] {
        const int i = List(Widget())->currentRow();
        return i < 0 ? LB_ERR : i;
    });
}

QString CListBox::GetTextQ(int index) const {
    return CallOnUi([&] {
        QListWidget* l = List(Widget());
        // item() returns null outside the list, so the range test must come before text() is
        // called.
        return (index < 0 || index >= l->count()) ? QString() : l->item(index)->text();
    });
}

// ---- CListCtrl --------------------------------------------------------------------

namespace {

QTableWidget* Table(QWidget* w) { return static_cast<QTableWidget*>(w); }

// The default branch serves left alignment and unknown formats alike.
Qt::Alignment AlignmentOf(int format) {
    switch (format) {
        case LVCFMT_RIGHT:
            return Qt::AlignRight | Qt::AlignVCenter;
        case LVCFMT_CENTER:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

CListCtrl::CListCtrl(CDialog& owner, const ControlTemplate& tmpl, QTableWidget* widget)
    : CControl(owner, tmpl, widget) {
    QObject::connect(widget, &QTableWidget::cellDoubleClicked, widget,
                     [this] { Notify(Notify::DoubleClick); });
}

int CListCtrl::InsertColumn(int column, const QString& heading, int format, int widthPixels) {
    return CallOnUi([&] {
        QTableWidget* t = Table(Widget());
        const int at = (column < 0 || column > t->columnCount()) ? t->columnCount() : column;
        t->insertColumn(at);
        auto* header = new QTableWidgetItem(heading);
        header->setTextAlignment(AlignmentOf(format));
        t->setHorizontalHeaderItem(at, header);
        // A negative width keeps the table's default column width.
        if (widthPixels >= 0) t->setColumnWidth(at, widthPixels);
        return at;
    });
}

int CListCtrl::GetColumnCount() const {
    return CallOnUi([&] { return Table(Widget())->columnCount(); });
}

int CListCtrl::GetColumnWidth(int column) const {
    return CallOnUi([&] { return Table(Widget())->columnWidth(column); });
}

QString CListCtrl::GetColumnHeading(int column) const {
    return CallOnUi([&] {
        // The item is null for a column without a heading, such as the one InsertItem adds to a
        // table that has no columns.
        QTableWidgetItem* item = Table(Widget())->horizontalHeaderItem(column);
        return item ? item->text() : QString();
    });
}

void CListCtrl::SetExtendedStyle(unsigned styles, unsigned mask) {
    SendToUi([&] {
        // A zero mask can only add styles; any other mask limits the change to its own bits. In
        // binary, with 101 set, styles 010 and mask 011 give 110: the lowest bit is cleared, the
        // middle one set and the highest left alone.
        m_exStyle = mask == 0 ? (m_exStyle | styles) : ((m_exStyle & ~mask) | (styles & mask));
        QTableWidget* t = Table(Widget());
        t->setShowGrid((m_exStyle & LVS_EX_GRIDLINES) != 0);
        t->setSelectionBehavior((m_exStyle & LVS_EX_FULLROWSELECT)
                                    ? QAbstractItemView::SelectRows
                                    : QAbstractItemView::SelectItems);
        const bool checks = (m_exStyle & LVS_EX_CHECKBOXES) != 0;
        for (int row = 0; row < t->rowCount(); ++row) {
            QTableWidgetItem* item = t->item(row, 0);
            if (!item) continue;
            // Rows that already have a box are skipped, so setting the styles again does not
            // uncheck them.
            if (checks && !(item->flags() & Qt::ItemIsUserCheckable)) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            } else if (!checks && (item->flags() & Qt::ItemIsUserCheckable)) {
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
                // Dropping the flag only stops the user from toggling; the box is drawn as long as
                // a check state is stored, so the stored value goes too. Turning the style on
                // again starts with unchecked rows.
                item->setData(Qt::CheckStateRole, QVariant());
            }
        }
    });
}

unsigned CListCtrl::GetExtendedStyle() const {
    return CallOnUi([&] { return m_exStyle; });
}

int CListCtrl::InsertItem(int index, const QString& text) {
    return CallOnUi([&] {
        QTableWidget* t = Table(Widget());
        if (t->columnCount() == 0) t->setColumnCount(1);  // a list without columns still holds rows
        const int at = (index < 0 || index > t->rowCount()) ? t->rowCount() : index;
        t->insertRow(at);
        auto* item = new QTableWidgetItem(text);
        // Leaves out ItemIsEditable, which a new QTableWidgetItem has by default, so the user
        // cannot edit the cell in place.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Rows added after the style was set get their box here, as SetExtendedStyle only reaches
        // rows that exist when it is called.
        if (m_exStyle & LVS_EX_CHECKBOXES) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        t->setItem(at, 0, item);
        return at;
    });
}

int CListCtrl::InsertItem(int index, const std::string& utf8) {
    return InsertItem(index, ToQ(utf8));
}

bool CListCtrl::SetItemText(int index, int column, const QString& text) {
    return CallOnUi([&] {
        QTableWidget* t = Table(Widget());
        if (index < 0 || index >= t->rowCount() || column < 0 || column >= t->columnCount())
            return false;
        QTableWidgetItem* item = t->item(index, column);
        // InsertItem fills column 0 alone, so other cells are created on first write; the table
        // then owns the item.
        if (!item) {
            item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            t->setItem(index, column, item);
        }
        item->setText(text);
        return true;
    });
}

QString CListCtrl::GetItemTextQ(int index, int column) const {
    return CallOnUi([&] {
        // item() is null for a cell never written as well as for one outside the table; both read
        // as empty.
        QTableWidgetItem* item = Table(Widget())->item(index, column);
        return item ? item->text() : QString();
    });
}

bool CListCtrl::DeleteItem(int index) {
    return CallOnUi([&] {
        QTableWidget* t = Table(Widget());
        if (index < 0 || index >= t->rowCount()) return false;
        t->removeRow(index);
        return true;
    });
}

void CListCtrl::DeleteAllItems() {
    // Removes the rows with their items; columns, headings and styles stay.
    SendToUi([&] { Table(Widget())->setRowCount(0); });
}

int CListCtrl::GetItemCount() const {
    return CallOnUi([&] { return Table(Widget())->rowCount(); });
}

bool CListCtrl::SetCheck(int index, bool checked) {
    return CallOnUi([&] {
        QTableWidgetItem* item = Table(Widget())->item(index, 0);
        // The style is required because a stored check state alone would make Qt draw a box.
        if (!item || !(m_exStyle & LVS_EX_CHECKBOXES)) return false;
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        return true;
    });
}

bool CListCtrl::GetCheck(int index) const {
    return CallOnUi([&] {
        QTableWidgetItem* item = Table(Widget())->item(index, 0);
        // False can mean unchecked, no such row, or checkboxes turned off.
        return item && (m_exStyle & LVS_EX_CHECKBOXES) && item->checkState() == Qt::Checked;
    });
}

void CListCtrl::ToggleCheckAsUser(int index) {
    SendToUi([&] {
        // A disabled control takes no user input, so the toggle is refused here, while SetCheck
        // works regardless. The item's own flag is tested below, which SetExtendedStyle and
        // InsertItem keep in step with m_exStyle.
        if (!Widget()->isEnabled()) return;
        QTableWidgetItem* item = Table(Widget())->item(index, 0);
        if (!item || !(item->flags() & Qt::ItemIsUserCheckable)) return;
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

int CListCtrl::GetSelectionMark() const {
    return CallOnUi([&] { return Table(Widget())->currentRow(); });
}

void CListCtrl::SetSelectionMark(int index) {
    // Qt ignores a row outside the table, so a bad index changes nothing.
    SendToUi([&] { Table(Widget())->selectRow(index); });
}

}  // namespace fw
