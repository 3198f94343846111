// Tree view with an image list.
//
// Items are opaque handles, valid until the item is deleted. The
// selection-changed notification (Notify::SelChange) is sent whenever the
// selection changes: by the user, by SelectItem, and when deleting the
// selected item moves the selection (to the next sibling, else the
// previous, else the parent). The double-click notification is sent
// before the tree's own handling (expand or collapse).
//
// Children on demand: an item marked with SetChildrenPending shows its
// expand button but has no child items until something needs them: the
// item is expanded (by the user or Expand), a child is inserted under it,
// or GetChildItem / GetCount look at them. The filler set with
// SetChildrenFiller then inserts them, once. A window over thousands of
// records thus creates only the rows the operator opens.
#pragma once

#include "framework/Control.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace fw {

using HTREEITEM = QTreeWidgetItem*;
inline constexpr HTREEITEM TVI_ROOT = nullptr;  // the parent of top-level items

// Expand codes (Windows values).
constexpr int TVE_COLLAPSE = 0x0001;
constexpr int TVE_EXPAND = 0x0002;
constexpr int TVE_TOGGLE = 0x0003;

// A list of equally sized pictures; a mask colour is drawn transparent.
class CImageList {
public:
    // Adds a picture (by bitmap resource number or as pixmap); returns its
    // index, or -1 when the resource is unknown.
    int Add(int bitmapId, const QColor& mask = QColor(255, 255, 255));
    int Add(const QPixmap& picture, const QColor& mask = QColor(255, 255, 255));
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    const QPixmap& Image(int index) const { return m_images.at(static_cast<size_t>(index)); }

private:
    std::vector<QPixmap> m_images;
};

class CTreeCtrl : public CControl {
public:
    CTreeCtrl(CDialog& owner, const ControlTemplate& tmpl, QTreeWidget* widget);

    void SetImageList(const CImageList& images);

    // Inserts an item as the last child of parent (TVI_ROOT: top level).
    // image / selectedImage index the image list (-1: none). Inserting a
    // child turns the parent's expand button on.
    HTREEITEM InsertItem(const QString& text, int image, int selectedImage,
                         HTREEITEM parent = TVI_ROOT, intptr_t data = 0);
    HTREEITEM InsertItem(const std::string& utf8, int image, int selectedImage,
                         HTREEITEM parent = TVI_ROOT, intptr_t data = 0);
    HTREEITEM InsertItem(const char* utf8, int image, int selectedImage,
                         HTREEITEM parent = TVI_ROOT, intptr_t data = 0) {
        return InsertItem(std::string(utf8 ? utf8 : ""), image, selectedImage, parent, data);
    }
    bool DeleteItem(HTREEITEM item);  // the item and its children
    void DeleteAllItems();            // no notification

    bool Expand(HTREEITEM item, int code = TVE_EXPAND);
    bool IsExpanded(HTREEITEM item) const;
    bool SelectItem(HTREEITEM item);  // nullptr: no selection
    HTREEITEM GetSelectedItem() const;

    HTREEITEM GetRootItem() const;                  // first top-level item
    HTREEITEM GetParentItem(HTREEITEM item) const;  // nullptr at top level
    HTREEITEM GetChildItem(HTREEITEM item) const;   // first child
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    int GetCount() const;  // all items

    QString GetItemTextQ(HTREEITEM item) const;
    std::string GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const QString& text);
    bool SetItemText(HTREEITEM item, const std::string& utf8);
    bool SetItemText(HTREEITEM item, const char* utf8) {
        return SetItemText(item, std::string(utf8 ? utf8 : ""));
    }
    intptr_t GetItemData(HTREEITEM item) const;
    bool SetItemData(HTREEITEM item, intptr_t data);
    bool GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;

    // The expand button shown or not, whatever the children (TVIF_CHILDREN).
    bool SetItemHasChildren(HTREEITEM item, bool hasButton);
    bool ItemHasChildren(HTREEITEM item) const;  // the button state

    // Children on demand (see above). The filler inserts the children of the
    // item it is given with InsertItem; it is called at most once per mark.
    using ChildrenFiller = std::function<void(HTREEITEM)>;
    void SetChildrenFiller(ChildrenFiller fill);
    bool SetChildrenPending(HTREEITEM item);

    // For tests: a double-click as the user makes it.
    void DoubleClickAsUser(HTREEITEM item);

private:
    void ApplyIcon(HTREEITEM item, int image, int selectedImage);
    void EmitSelChange();
    // UI thread. Filling changes no state the caller can see but the rows.
    void FillPending(HTREEITEM item) const;
    void FillAllPending() const;
    void ForgetPending(HTREEITEM item);  // the item and its children
    ChildrenFiller m_fill;
    mutable std::unordered_set<HTREEITEM> m_pending;
    CImageList m_images;
    // One icon per (image, selected image) pair: large bases insert
    // thousands of items with the same few pictures.
    std::map<std::pair<int, int>, QIcon> m_icons;
    bool m_quiet = false;
};

}  // namespace fw
