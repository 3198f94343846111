// "База узлов учета" (template 108): the node database as a tree under
// "Все узлы", where the operator adds, edits and deletes nodes and devices
// and picks the device to connect to. It edits the given list directly.
// IDOK is accepted only with a device selected: the choice is then marked in
// the selected flags and copied into the list's ChosenNode and ChosenDevice
// (CNodeList::Choose).
//
// With a store (SetStore) the window saves the list itself: on OK before it
// closes, on "Сохранить" without connecting, and on Cancel, Escape or the
// close box after asking "Сохранить изменения базы узлов учета?" when the
// list has unsaved edits. A failed save keeps the window open with the
// edits and names the file and the system's reason; a file that another
// window or program saved meanwhile is never overwritten: the window offers
// to read it anew (dropping its own edits) or to stay as it is.
//
// The tree holds no record data: a node item's position under the root is
// the node's index in the list, a device item's position under its node the
// device's index in the node.
#pragma once

#include "framework/Dialog.h"
#include "framework/TreeCtrl.h"
#include "nodebase/NodeBaseStore.h"
#include "nodebase/NodeList.h"

class CNodeBaseDlg : public fw::CDialog {
public:
    CNodeBaseDlg(CNodeList& list, fw::CDialog* parent = nullptr);

    enum class Kind { Root, Node, Device };
    Kind CurrentKind() const { return m_kind; }

    // The file behind the list; not owned. Without one the window saves
    // nothing and closes without asking. The list is to be as the store last
    // read or saved it (the node base command opens the window right after
    // loading): until the window changes it, nothing is unsaved.
    void SetStore(INodeBaseStore* store) { m_store = store; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    fw::CTreeCtrl& Tree() const;
    void BuildTree();
    // Inserts the node's device items under its item; the last one whose
    // selected flag is set, or null.
    fw::HTREEITEM InsertDevices(const CNodeRecord& node, fw::HTREEITEM nodeItem);
    void OnSelChanged();
    void OnDoubleClick();
    void UpdateButtons();
    void UpdateInfo();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void AddNode();
    void AddDevice();
    void EditNode();
    void EditDevice();
    void DeleteNode();
    void DeleteDevice();
    // Position of an item among its parent's children, -1 when not found.
    int Position(fw::HTREEITEM item) const;
    CNodeRecord* NodeOfItem(fw::HTREEITEM nodeItem) const;

    // ---- saving (NodeBaseDlgSave.cpp)
    void OnSaveCommand();
    // Whether the list differs from what the store last read or saved. The
    // store compares the whole base, a pass over every record; after no
    // change of this window's that is known without it.
    bool HasUnsavedEdits() const;
    // Saves the list; true when it is in the file. Failures are told here.
    bool SaveBase();
    // After OK marked the choice: true when the window may close with it.
    // listChanged: the list is known to differ from what the store has.
    bool SaveWithChoice(bool edited, bool listChanged);
    // The file changed under the window: offers to read it anew.
    void OfferReload(const NodeBaseFileResult& refused);
    void ReloadBase();
    void Tell(const std::string& text);
    bool AskYes(const std::string& question);

    CNodeList& m_list;
    INodeBaseStore* m_store = nullptr;
    // This window changed the list (an edit or the marks of a choice) since
    // it opened or since the store last saved or read it whole.
    bool m_changedHere = false;
    fw::HTREEITEM m_root = nullptr;
    fw::HTREEITEM m_current = nullptr;
    Kind m_kind = Kind::Root;
};
