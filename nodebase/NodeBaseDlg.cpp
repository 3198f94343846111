#include "nodebase/NodeBaseDlg.h"

#include "base/Cp1251.h"
#include "framework/MessageBox.h"
#include "nodebase/DeviceEditDlg.h"
#include "nodebase/NodeEditDlg.h"
#include "nodebase/NodeInfoText.h"
#include "res/ResourceIds.h"

#include <QString>
#include <QTreeWidgetItem>

#include <string_view>

namespace {

namespace ids = res::nodebase;

// Image list order: root, root selected, node, node selected, device, device selected.
constexpr int kRootImage = 0, kNodeImage = 2, kDeviceImage = 4;

QString Shown(const std::string& cp1251) {
    return QString::fromStdString(fw::DecodeCp1251(cp1251));
}

constexpr std::string_view kCaptionDelete = "Удаление";

// Only the Yes button gives true, so closing the box in another way deletes nothing.
bool AskYesNo(fw::CDialog* owner, const std::string& question) {
    return fw::MessageBox(owner, question, kCaptionDelete, fw::MB_YESNO | fw::MB_ICONQUESTION) ==
           fw::IDYES;
}

}  // namespace

CNodeBaseDlg::CNodeBaseDlg(CNodeList& list, fw::CDialog* parent)
    : fw::CDialog(res::IDD_NODE_BASE, parent), m_list(list) {
    MapSelChange(ids::IDC_TREE, [this] { OnSelChanged(); });
    MapDoubleClick(ids::IDC_TREE, [this] { OnDoubleClick(); });
    MapCommand(ids::IDC_ADD, [this] { OnAdd(); });
    MapCommand(ids::IDC_EDIT, [this] { OnEdit(); });
    MapCommand(ids::IDC_DELETE, [this] { OnDelete(); });
    MapCommand(ids::IDC_SAVE_BASE, [this] { OnSaveCommand(); });
}

fw::CTreeCtrl& CNodeBaseDlg::Tree() const { return *GetTreeCtrl(ids::IDC_TREE); }

bool CNodeBaseDlg::OnInitDialog() {
    BuildTree();
    return true;
}

void CNodeBaseDlg::BuildTree() {
    fw::CTreeCtrl& tree = Tree();
    tree.DeleteAllItems();
    fw::CImageList images;
    for (int bitmap : {res::IDB_TREE_ROOT, res::IDB_TREE_ROOT_SEL, res::IDB_TREE_NODE,
                       res::IDB_TREE_NODE_SEL, res::IDB_TREE_DEVICE, res::IDB_TREE_DEVICE_SEL})
        images.Add(bitmap);
    tree.SetImageList(images);

    m_root = tree.InsertItem(QStringLiteral("Все узлы"), kRootImage, kRootImage + 1);
    tree.SetItemHasChildren(m_root, m_list.GetNodeCount() > 0);
    m_current = m_root;
    m_kind = Kind::Root;
    UpdateButtons();

    // The last device marked in a marked node is selected once the tree is
    // built: the same outcome as selecting each in turn, without laying out
    // an open root on every later insertion. The device rows of the other
    // nodes come when a node is opened (InsertDevices): a base of thousands
    // of nodes opens and closes with one row per node.
    tree.SetChildrenFiller([this](fw::HTREEITEM nodeItem) {
        if (const CNodeRecord* node = NodeOfItem(nodeItem)) InsertDevices(*node, nodeItem);
    });
    fw::HTREEITEM lastChosen = nullptr;
    for (int n = 0; n < m_list.GetNodeCount(); ++n) {
        const CNodeRecord& node = *m_list.GetNodeAt(n);
        const fw::HTREEITEM nodeItem =
            tree.InsertItem(Shown(node.Name()), kNodeImage, kNodeImage + 1, m_root);
        if (node.GetDeviceCount() == 0) {
            tree.SetItemHasChildren(nodeItem, false);
        } else if (node.Selected() == 0) {
            // Device flags count only in a node that was chosen itself.
            tree.SetChildrenPending(nodeItem);
        } else {
            const fw::HTREEITEM chosen = InsertDevices(node, nodeItem);
            tree.Expand(nodeItem);
            if (chosen) lastChosen = chosen;
        }
    }
    if (lastChosen) tree.SelectItem(lastChosen);
    tree.Expand(m_root);
}

fw::HTREEITEM CNodeBaseDlg::InsertDevices(const CNodeRecord& node, fw::HTREEITEM nodeItem) {
    fw::CTreeCtrl& tree = Tree();
    fw::HTREEITEM lastMarked = nullptr;
    for (int d = 0; d < node.GetDeviceCount(); ++d) {
        const CDeviceRecord device = node.GetDevice(d);
        const fw::HTREEITEM deviceItem =
            tree.InsertItem(Shown(device.Name()), kDeviceImage, kDeviceImage + 1, nodeItem);
        if (device.Selected() != 0) lastMarked = deviceItem;
    }
    return lastMarked;
}

// The third node under the root gives 2. A null item gives -1, and so does the root, which has no
// parent.
int CNodeBaseDlg::Position(fw::HTREEITEM item) const {
    // The index among the parent's children, as a walk from the first child
    // would count it, in one step: a walk by sibling handles costs a search
    // per step, too slow for a base of thousands of nodes.
    const fw::HTREEITEM parent = item ? item->parent() : nullptr;
    return parent ? parent->indexOfChild(item) : -1;
}

// Expects a node item; a device item would pick a node by the device's index. Callers test the
// result for null.
CNodeRecord* CNodeBaseDlg::NodeOfItem(fw::HTREEITEM nodeItem) const {
    return m_list.GetNodeAt(Position(nodeItem));
}

// A child of the root is a node and anything deeper is a device. With no selection the root stands
// in, so the commands that need a record stay disabled.
void CNodeBaseDlg::OnSelChanged() {
    fw::CTreeCtrl& tree = Tree();
    m_current = tree.GetSelectedItem();
    if (!m_current || m_current == m_root) {
        m_current = m_current ? m_current : m_root;
        m_kind = Kind::Root;
    } else {
        m_kind = tree.GetParentItem(m_current) == m_root ? Kind::Node : Kind::Device;
    }
    UpdateButtons();
    UpdateInfo();
}

void CNodeBaseDlg::UpdateButtons() {
    EnableDlgItem(ids::IDC_ADD, m_kind != Kind::Device);
    EnableDlgItem(ids::IDC_EDIT, m_kind != Kind::Root);
    EnableDlgItem(ids::IDC_DELETE, m_kind != Kind::Root);
}

// The text is set in every case, so the root, or a position that fits no record, clears what an
// earlier selection left there.
void CNodeBaseDlg::UpdateInfo() {
    std::string text;
    if (m_kind == Kind::Node) {
        if (const CNodeRecord* node = NodeOfItem(m_current)) text = nodebase::NodeInfoText(*node);
    } else if (m_kind == Kind::Device) {
        const CNodeRecord* node = NodeOfItem(Tree().GetParentItem(m_current));
        const int d = Position(m_current);
        if (node && d >= 0 && d < node->GetDeviceCount())
            text = nodebase::DeviceInfoText(*node, node->GetDevice(d));
    }
    SetDlgItemText(ids::IDC_INFO, text);
}

void CNodeBaseDlg::OnDoubleClick() {
    if (m_kind == Kind::Device) OnOK();
}

void CNodeBaseDlg::OnAdd() {
    if (m_kind == Kind::Root)
        AddNode();
    else if (m_kind == Kind::Node)
        AddDevice();
}

void CNodeBaseDlg::OnEdit() {
    if (m_kind == Kind::Node)
        EditNode();
    else if (m_kind == Kind::Device)
        EditDevice();
}

void CNodeBaseDlg::OnDelete() {
    if (m_kind == Kind::Node)
        DeleteNode();
    else if (m_kind == Kind::Device)
        DeleteDevice();
}

void CNodeBaseDlg::AddNode() {
    CNodeEditDlg dlg(this);
    dlg.SetAdding(true, &m_list);
    if (dlg.DoModal() != fw::IDOK) return;
    CNodeRecord* node = m_list.AddNode();
    m_changedHere = true;
    node->SetName(dlg.Node.Name());
    node->SetConnectionType(dlg.Node.ConnectionType());
    node->SetPhone(dlg.Node.Phone());
    node->SetNote(dlg.Node.Note());
    fw::CTreeCtrl& tree = Tree();
    const fw::HTREEITEM item =
        tree.InsertItem(Shown(node->Name()), kNodeImage, kNodeImage + 1, m_root);
    tree.SetItemHasChildren(item, false);
    tree.Expand(m_root);
}

void CNodeBaseDlg::AddDevice() {
    const fw::HTREEITEM nodeItem = m_current;
    CNodeRecord* node = NodeOfItem(nodeItem);
    if (!node) return;
    CDeviceEditDlg dlg(this);
    dlg.SetIpFlag(nodebase::IsIpType(node->ConnectionType()));
    if (dlg.DoModal() != fw::IDOK) return;
    fw::CTreeCtrl& tree = Tree();
    // The item first: rows of the node not shown yet are made from the
    // node's devices as they were, before the new one.
    tree.InsertItem(Shown(dlg.Device.Name()), kDeviceImage, kDeviceImage + 1, nodeItem);
    node->AddDevice(dlg.Device);
    m_changedHere = true;
    tree.Expand(nodeItem);
}

void CNodeBaseDlg::EditNode() {
    const fw::HTREEITEM item = m_current;
    CNodeRecord* node = NodeOfItem(item);
    if (!node) return;
    CNodeEditDlg dlg(this);
    dlg.SetAdding(false, nullptr);
    dlg.Node.SetName(node->Name());
    dlg.Node.SetConnectionType(node->ConnectionType());
    dlg.Node.SetPhone(node->Phone());
    dlg.Node.SetNote(node->Note());
    if (dlg.DoModal() != fw::IDOK) return;
    m_changedHere = true;
    node->SetName(dlg.Node.Name());
    node->SetConnectionType(dlg.Node.ConnectionType());
    node->SetPhone(dlg.Node.Phone());
    node->SetNote(dlg.Node.Note());
    Tree().SetItemText(item, Shown(node->Name()));
    UpdateInfo();
}

void CNodeBaseDlg::EditDevice() {
    const fw::HTREEITEM item = m_current;
    CNodeRecord* node = NodeOfItem(Tree().GetParentItem(item));
    const int d = Position(item);
    if (!node || d < 0 || d >= node->GetDeviceCount()) return;
    CDeviceEditDlg dlg(this);
    dlg.SetIpFlag(nodebase::IsIpType(node->ConnectionType()));
    dlg.Device = node->GetDevice(d);
    if (dlg.DoModal() != fw::IDOK) return;
    node->SetDevice(d, dlg.Device);
    m_changedHere = true;
    Tree().SetItemText(item, Shown(dlg.Device.Name()));
    UpdateInfo();
}

void CNodeBaseDlg::DeleteNode() {
    const fw::HTREEITEM item = m_current;
    const int n = Position(item);
    const CNodeRecord* node = m_list.GetNodeAt(n);
    if (!node) return;
    if (!AskYesNo(this, "Удалить узел учета \"" + fw::DecodeCp1251(node->Name()) + "\"?")) return;
    m_list.RemoveNodeAt(n);
    m_changedHere = true;
    Tree().DeleteItem(item);  // with its device items
    // The tree has moved the selection by itself; take it as it stands now.
    OnSelChanged();
}

void CNodeBaseDlg::DeleteDevice() {
    const fw::HTREEITEM item = m_current;
    fw::CTreeCtrl& tree = Tree();
    const fw::HTREEITEM nodeItem = tree.GetParentItem(item);
    CNodeRecord* node = NodeOfItem(nodeItem);
    const int d = Position(item);
    if (!node || d < 0 || d >= node->GetDeviceCount()) return;
    const std::string question = "Удалить устройство \"" +
                                 fw::DecodeCp1251(node->GetDevice(d).Name()) + "\" (узел учета \"" +
                                 fw::DecodeCp1251(node->Name()) + "\")?";
    if (!AskYesNo(this, question)) return;
    node->RemoveDeviceAt(d);
    m_changedHere = true;
    tree.DeleteItem(item);
    if (node->GetDeviceCount() == 0) tree.SetItemHasChildren(nodeItem, false);
    OnSelChanged();
}

void CNodeBaseDlg::OnOK() {
    if (m_kind != Kind::Device) {
        fw::MessageBox(this, std::string_view("Ни одно из устройств не было выбрано!"),
                       std::string_view("Информация"), fw::MB_OK | fw::MB_ICONINFORMATION);
        return;
    }
    const int n = Position(Tree().GetParentItem(m_current));
    const int d = Position(m_current);
    // Taken before the choice marks its flags, which are no edit of the base.
    const bool edited = HasUnsavedEdits();
    bool marksChanged = false;
    if (!m_list.Choose(n, d, &marksChanged)) return;
    m_changedHere = m_changedHere || marksChanged;
    // An unedited list with the marks of a new choice differs from the file as read.
    if (m_store && !SaveWithChoice(edited, !edited && marksChanged)) return;
    EndDialog(fw::IDOK);
}
