// "База узлов учета" (template 108): the node database as a tree under
// "Все узлы", where the operator adds, edits and deletes nodes and devices
// and picks the device to connect to. It edits the given list directly;
// whether the edits are kept is up to whoever runs it (ChooseDevice saves
// only after IDOK). IDOK is accepted only with a device selected: the choice
// is then marked in the selected flags and copied into the list's
// ChosenNode and ChosenDevice (CNodeList::Choose).
//
// The tree holds no record data: a node item's position under the root is
// the node's index in the list, a device item's position under its node the
// device's index in the node.
#pragma once

#include "framework/Dialog.h"
#include "framework/TreeCtrl.h"
#include "nodebase/NodeList.h"

class CNodeBaseDlg : public fw::CDialog {
public:
    CNodeBaseDlg(CNodeList& list, fw::CDialog* parent = nullptr);

    enum class Kind { Root, Node, Device };
    Kind CurrentKind() const { return m_kind; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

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

    CNodeList& m_list;
    fw::HTREEITEM m_root = nullptr;
    fw::HTREEITEM m_current = nullptr;
    Kind m_kind = Kind::Root;
};
