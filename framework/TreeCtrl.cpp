/*
 * Wraps a QTreeWidget as a tree control with calls in the Windows style. Each item is a TreeItem
 * holding two picture indexes and an icon taken from a cache shared by index pair. Rows may be
 * supplied late: an item marked pending has its children made by the filler when it is opened,
 * walked into, inserted under or counted. m_quiet mutes the current-item signal while the methods
 * change the tree themselves, and those that move the selection then send a single notification.
 * Work on the widget is passed to the user-interface thread.
 */
#include "framework/TreeCtrl.h"

#include "framework/Dialog.h"
#include "framework/Resources.h"
#include "framework/UiThread.h"
#include "framework/WidgetText.h"

#include <QBitmap>
#include <QTreeWidget>

#include <utility>

namespace fw {
namespace {

constexpr int kDataRole = Qt::UserRole;

// An item that keeps its picture indexes and its (shared) icon in itself: a
// role set on a plain item is a list entry allocated of its own, and a large
// tree has tens of thousands of items to make and to free.
class TreeItem : public QTreeWidgetItem {
public:
    explicit TreeItem(const QString& text) : QTreeWidgetItem(QStringList{text}) {}

    // With a null icon the request falls through to the base class, as do all other roles and
    // columns.
    QVariant data(int column, int role) const override {
        if (column == 0 && role == Qt::DecorationRole && !m_icon.isNull()) return m_icon;
        return QTreeWidgetItem::data(column, role);
    }
    void SetPictures(int image, int selectedImage, const QIcon& icon) {
        m_image = image;
        m_selectedImage = selectedImage;
        m_icon = icon;
        // The pictures bypass setData, so the view has to be told here; without this an item
        // already in the tree would not be redrawn for its new icon.
        emitDataChanged();
    }
    int Image() const { return m_image; }
    int SelectedImage() const { return m_selectedImage; }

private:
    int m_image = -1;
    int m_selectedImage = -1;
    QIcon m_icon;
};

// The cast is unchecked. It holds because InsertItem makes every item as a TreeItem; a plain
// QTreeWidgetItem put into the widget would break the picture access.
TreeItem* Item(HTREEITEM item) { return static_cast<TreeItem*>(item); }

QTreeWidget* Tree(QWidget* w) { return static_cast<QTreeWidget*>(w); }

}  // namespace

// ---- CImageList -------------------------------------------------------------------

int CImageList::Add(int bitmapId, const QColor& mask) {
    // An unknown number returns -1 and adds nothing, so the indexes of later pictures move up by
    // one compared with a full list.
    const QPixmap picture = LoadBitmap(bitmapId);
    if (picture.isNull()) return -1;
    return Add(picture, mask);
}

int CImageList::Add(const QPixmap& picture, const QColor& mask) {
    QPixmap transparent = picture;
    // Pixels of exactly the mask colour become transparent; an invalid QColor means no mask. The
    // mask is set on the copy, so the caller's picture is unaffected.
    if (mask.isValid()) transparent.setMask(picture.createMaskFromColor(mask, Qt::MaskInColor));
    m_images.push_back(transparent);
    return static_cast<int>(m_images.size()) - 1;
}

// ---- CTreeCtrl ------------------------------------------------------------------------

CTreeCtrl::CTreeCtrl(CDialog& owner, const ControlTemplate& tmpl, QTreeWidget* widget)
    : CControl(owner, tmpl, widget) {
    // The widget serves as context object too, so the connection ends when the widget is
    // destroyed.
    QObject::connect(widget, &QTreeWidget::currentItemChanged, widget, [this] {
        if (!m_quiet) EmitSelChange();
    });
    QObject::connect(widget, &QTreeWidget::itemDoubleClicked, widget,
                     [this] { Notify(Notify::DoubleClick); });
    // Opened by the user (click, keyboard): its rows come now.
    QObject::connect(widget, &QTreeWidget::itemExpanded, widget,
                     [this](QTreeWidgetItem* item) { FillPending(item); });
}

void CTreeCtrl::SetChildrenFiller(ChildrenFiller fill) {
    SendToUi([&] { m_fill = std::move(fill); });
}

// The item gets its open button although it has no rows yet; without the button the user would
// have nothing to click to ask for them.
bool CTreeCtrl::SetChildrenPending(HTREEITEM item) {
    return CallOnUi([&] {
        if (!item) return false;
        m_pending.insert(item);
        if (item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        return true;
    });
}

// The mark is erased before the filler runs. The filler's own InsertItem calls come back here with
// the same parent, find no mark and go on, where otherwise they would recurse without end. The
// mark goes even when no filler is set.
void CTreeCtrl::FillPending(HTREEITEM item) const {
    if (!item || m_pending.erase(item) == 0 || !m_fill) return;
    m_fill(item);
}

// Starts again from begin() each round, because a filler may mark further items and so change the
// set. Each call removes one mark, so the loop ends once fillers stop adding new ones.
void CTreeCtrl::FillAllPending() const {
    while (!m_pending.empty()) FillPending(*m_pending.begin());
}

// Drops the marks of the item and its whole subtree. It must run before the items are deleted: a
// mark left behind would hand the filler a dangling pointer.
void CTreeCtrl::ForgetPending(HTREEITEM item) {
    if (m_pending.empty()) return;
    m_pending.erase(item);
    for (int i = 0; i < item->childCount(); ++i) ForgetPending(item->child(i));
}

void CTreeCtrl::EmitSelChange() { Notify(Notify::SelChange); }

void CTreeCtrl::SetImageList(const CImageList& images) {
    SendToUi([&] {
        m_images = images;
        // Cached icons are keyed by index pair and hold pictures of the former list, so they must
        // go before ApplyIcon runs again.
        m_icons.clear();
        if (images.GetImageCount() > 0) Tree(Widget())->setIconSize(images.Image(0).size());
        // Items inserted before keep their indexes; give them their pictures.
        for (QTreeWidgetItemIterator it(Tree(Widget())); *it; ++it)
            ApplyIcon(*it, Item(*it)->Image(), Item(*it)->SelectedImage());
    });
}

// Items with the same index pair share one icon. An index outside the list adds no picture: with
// three images, the pair (0, 5) gets only the normal one, and (-1, -1) gets a null icon. The
// indexes are stored as given, so a longer list set later can still supply the missing picture.
void CTreeCtrl::ApplyIcon(HTREEITEM item, int image, int selectedImage) {
    auto cached = m_icons.find({image, selectedImage});
    if (cached == m_icons.end()) {
        QIcon icon;
        const auto valid = [&](int i) { return i >= 0 && i < m_images.GetImageCount(); };
        if (valid(image)) icon.addPixmap(m_images.Image(image), QIcon::Normal);
        if (valid(selectedImage)) icon.addPixmap(m_images.Image(selectedImage), QIcon::Selected);
        cached = m_icons.emplace(std::make_pair(image, selectedImage), icon).first;
    }
    Item(item)->SetPictures(image, selectedImage, cached->second);
}

HTREEITEM CTreeCtrl::InsertItem(const QString& text, int image, int selectedImage, HTREEITEM parent,
                                intptr_t data) {
    return CallOnUi([&]() -> HTREEITEM {
        auto* item = new TreeItem(text);
        // No data is read as 0: the role is kept only when there is some.
        if (data != 0) item->setData(0, kDataRole, QVariant::fromValue<qlonglong>(data));
        ApplyIcon(item, image, selectedImage);
        // The rows already due come before the new one.
        FillPending(parent);
        // Raised only after FillPending, because the filler's nested insertions set the flag back
        // to false when they finish.
        m_quiet = true;
        if (parent) {
            // Gaining a child turns the parent's button on, even if SetItemHasChildren had turned
            // it off. The policy stays so when the children are deleted again.
            parent->addChild(item);
            if (parent->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
                parent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        } else {
            Tree(Widget())->addTopLevelItem(item);
        }
        m_quiet = false;
        return item;
    });
}

HTREEITEM CTreeCtrl::InsertItem(const std::string& utf8, int image, int selectedImage,
                                HTREEITEM parent, intptr_t data) {
    return InsertItem(ToQ(utf8), image, selectedImage, parent, data);
}

bool CTreeCtrl::DeleteItem(HTREEITEM item) {
    return CallOnUi([&] {
        if (!item) return false;
        QTreeWidget* tree = Tree(Widget());
        QTreeWidgetItem* current = tree->currentItem();
        // The selection is lost when the current item is the deleted one or lies anywhere below
        // it, or when the deleted item is itself marked selected.
        const bool losesSelection = current && (current == item || item->isSelected() || [&] {
                                        for (auto* p = current->parent(); p; p = p->parent())
                                            if (p == item) return true;
                                        return false;
                                    }());
        // The successor is chosen while the item still has its place: next sibling, else previous,
        // else parent. Among the roots A, B, C, deleting B selects C, and deleting C after that
        // selects A. With nothing left it stays null and the selection becomes empty.
        HTREEITEM next = nullptr;
        if (losesSelection) {
            next = GetNextSiblingItem(item);
            if (!next) next = GetPrevSiblingItem(item);
            if (!next) next = item->parent();
        }
        ForgetPending(item);
        m_quiet = true;
        delete item;
        if (losesSelection) {
            tree->setCurrentItem(next);
            if (next) next->setSelected(true);
        }
        m_quiet = false;
        // Sent last, with the item gone and the successor in place, so a handler that asks for the
        // selection sees the final state.
        if (losesSelection) EmitSelChange();
        return true;
    });
}

// Unlike DeleteItem, this sends no selection notification, even when a selected item goes.
void CTreeCtrl::DeleteAllItems() {
    SendToUi([&] {
        m_pending.clear();
        m_quiet = true;
        Tree(Widget())->clear();
        m_quiet = false;
    });
}

bool CTreeCtrl::Expand(HTREEITEM item, int code) {
    return CallOnUi([&] {
        if (!item) return false;
        // Rows are fetched only when the item is about to open, so collapsing never runs the
        // filler. An unknown code returns false and changes nothing.
        if (code == TVE_EXPAND || (code == TVE_TOGGLE && !item->isExpanded())) FillPending(item);
        switch (code) {
            case TVE_EXPAND:
                item->setExpanded(true);
                break;
            case TVE_COLLAPSE:
                item->setExpanded(false);
                break;
            case TVE_TOGGLE:
                item->setExpanded(!item->isExpanded());
                break;
            default:
                return false;
        }
        return true;
    });
}

bool CTreeCtrl::IsExpanded(HTREEITEM item) const {
    return CallOnUi([&] { return item && item->isExpanded(); });
}

bool CTreeCtrl::SelectItem(HTREEITEM item) {
    return CallOnUi([&] {
        QTreeWidget* tree = Tree(Widget());
        // Selecting the current item again only restores its highlight and sends no notification.
        if (tree->currentItem() == item) {
            if (item) item->setSelected(true);
            return true;
        }
        if (item) {
            // Windows opens the ancestors of a selected item.
            for (auto* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
        }
        // Raised after the ancestors are opened, since opening may run the filler, whose
        // insertions lower the flag. It mutes Qt's own signal so that the explicit call below
        // gives exactly one notification.
        m_quiet = true;
        tree->setCurrentItem(item);
        if (item)
            item->setSelected(true);
        else
            tree->clearSelection();
        m_quiet = false;
        EmitSelChange();
        return true;
    });
}

// Answers with Qt's current item, the one SelectItem sets, rather than with the list of
// highlighted items.
HTREEITEM CTreeCtrl::GetSelectedItem() const {
    return CallOnUi([&] { return Tree(Widget())->currentItem(); });
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    return CallOnUi([&] { return Tree(Widget())->topLevelItem(0); });
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    return CallOnUi([&]() -> HTREEITEM { return item ? item->parent() : nullptr; });
}

// A null item stands for the root level. Pending rows are made first, so a caller walking the tree
// does not take an unfilled item for a leaf; the call can therefore add items although it is
// const.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    return CallOnUi([&]() -> HTREEITEM {
        if (!item) return Tree(Widget())->topLevelItem(0);
        FillPending(item);
        return item->childCount() > 0 ? item->child(0) : nullptr;
    });
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    return CallOnUi([&]() -> HTREEITEM {
        if (!item) return nullptr;
        if (QTreeWidgetItem* p = item->parent()) {
            const int i = p->indexOfChild(item);
            return i + 1 < p->childCount() ? p->child(i + 1) : nullptr;
        }
        QTreeWidget* tree = Tree(Widget());
        const int i = tree->indexOfTopLevelItem(item);
        // indexOfTopLevelItem gives -1 for an item outside the tree; without the i >= 0 test, i +
        // 1 would be 0 and the first root would be returned.
        return i >= 0 && i + 1 < tree->topLevelItemCount() ? tree->topLevelItem(i + 1) : nullptr;
    });
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
    return CallOnUi([&]() -> HTREEITEM {
        if (!item) return nullptr;
        if (QTreeWidgetItem* p = item->parent()) {
            const int i = p->indexOfChild(item);
            return i > 0 ? p->child(i - 1) : nullptr;
        }
        QTreeWidget* tree = Tree(Widget());
        const int i = tree->indexOfTopLevelItem(item);
        // The single test i > 0 covers both the first root and the -1 of an item that is not in
        // the tree.
        return i > 0 ? tree->topLevelItem(i - 1) : nullptr;
    });
}

// Counts items at every level, open or not. Pending rows are made first so that they are included,
// which can run the filler for the whole tree.
int CTreeCtrl::GetCount() const {
    return CallOnUi([&] {
        FillAllPending();
        int n = 0;
        for (QTreeWidgetItemIterator it(Tree(Widget())); *it; ++it) ++n;
        return n;
    });
}

QString CTreeCtrl::GetItemTextQ(HTREEITEM item) const {
    return CallOnUi([&] { return item ? item->text(0) : QString(); });
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const { return FromQ(GetItemTextQ(item)); }

bool CTreeCtrl::SetItemText(HTREEITEM item, const QString& text) {
    return CallOnUi([&] {
        if (!item) return false;
        item->setText(0, text);
        return true;
    });
}

bool CTreeCtrl::SetItemText(HTREEITEM item, const std::string& utf8) {
    return SetItemText(item, ToQ(utf8));
}

// An item without the role yields an invalid QVariant, which converts to 0, as InsertItem relies
// on when it leaves out zero data.
intptr_t CTreeCtrl::GetItemData(HTREEITEM item) const {
    return CallOnUi([&]() -> intptr_t {
        return item ? static_cast<intptr_t>(item->data(0, kDataRole).toLongLong()) : 0;
    });
}

bool CTreeCtrl::SetItemData(HTREEITEM item, intptr_t data) {
    return CallOnUi([&] {
        if (!item) return false;
        item->setData(0, kDataRole, QVariant::fromValue<qlonglong>(data));
        return true;
    });
}

// For a null item the two outputs keep their former values. The indexes are those given at
// insertion and may lie outside the image list.
bool CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    return CallOnUi([&] {
        if (!item) return false;
        image = Item(item)->Image();
        selectedImage = Item(item)->SelectedImage();
        return true;
    });
}

bool CTreeCtrl::SetItemHasChildren(HTREEITEM item, bool hasButton) {
    return CallOnUi([&] {
        if (!item) return false;
        item->setChildIndicatorPolicy(hasButton ? QTreeWidgetItem::ShowIndicator
                                                : QTreeWidgetItem::DontShowIndicator);
        return true;
    });
}

// The button policy takes precedence over the real child count, so a pending item counts as having
// children without being filled.
bool CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    return CallOnUi([&] {
        if (!item) return false;
        switch (item->childIndicatorPolicy()) {
            case QTreeWidgetItem::ShowIndicator:
                return true;
            case QTreeWidgetItem::DontShowIndicator:
                return false;
            default:
                return item->childCount() > 0;
        }
    });
}

// Follows the order of a real double click: selection, notification, then opening or closing. A
// disabled control ignores it.
void CTreeCtrl::DoubleClickAsUser(HTREEITEM item) {
    SendToUi([&] {
        if (!item || !Widget()->isEnabled()) return;
        SelectItem(item);
        // A handler may close the dialog during a notification, so the window is checked again
        // after each one before the tree is used further.
        if (!Owner().IsWindow()) return;
        Notify(Notify::DoubleClick);
        if (!Owner().IsWindow()) return;
        // The tree's own handling after the notification: open or close.
        if (ItemHasChildren(item)) item->setExpanded(!item->isExpanded());
    });
}

}  // namespace fw
