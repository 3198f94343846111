// The node base window through ChooseDevice, driven as the operator would.
#include "framework/IpAddressCtrl.h"
#include "framework/TreeCtrl.h"
#include "nodebase/ChooseDevice.h"
#include "nodebase/NodeBaseDlg.h"
#include "res/ResourceIds.h"
#include "tests/nodebase/WindowTestSupport.h"

#include <QTreeWidgetItem>

using namespace nbtest;
namespace ids = res::nodebase;
using fw::test::Click;
using fw::test::FindTreeItem;

namespace {

// The tests open the node base window through ChooseDevice and drive it with scripted clicks, keys
// and typing. A test may first write a base file, registers steps in a CModalScript in the order
// in which the windows will open, and then makes the ChooseDevice call, during which the steps
// run. Editors opened by a click inside a step take later steps of the same script. Message boxes
// go to the presenter, which records them and answers with a queued answer first, else with its
// default. Results are read from the return value and the chosen records, from the recorded boxes
// and from the bytes of the file.
constexpr int kBase = res::IDD_NODE_BASE, kNodeEdit = res::IDD_NODE_EDIT,
              kDeviceEdit = res::IDD_DEVICE_EDIT;

// Three nodes; the last choice was device 2 ("e") of node 3.
std::vector<NodeBytes> ThreeNodes() {
    // The sixth value of a node and the last value of a device are the selected flags. Device "a"
    // carries a set flag although its node is not the chosen one, so tests can tell whether the
    // window looks at the node's flag first.
    return {
        {W("Котельная"),
         kDirect,
         "",
         W("подвал"),
         0,
         0,
         {{"a", "1", "", "", "", 1}, {"b", "2", "", "", "", 0}}},
        {"n2", kModem, "+7,W123", "", 0, 0, {{"c", "3", "", "", "", 0}}},
        {"n3",
         "IP network(TCP)",
         "",
         "",
         0,
         1,
         {{"d", "4", "10.0.0.4", "950", "", 0}, {"e", "5", "10.0.0.5", "951", W("насос"), 1}}},
    };
}

fw::CTreeCtrl& Tree(fw::CDialog& d) { return *d.GetTreeCtrl(ids::IDC_TREE); }
// The path is relative to the root item, so an empty path finds the root and {"n3", "e"} finds a
// device. A missing item gives nullptr, which tests use to show that a row is gone. The search
// opens the nodes it passes through, so it can change what is expanded.
fw::HTREEITEM Item(fw::CDialog& d, std::vector<QString> path) {
    path.insert(path.begin(), QStringLiteral("Все узлы"));
    return FindTreeItem(d, ids::IDC_TREE, path);
}
void Select(fw::CDialog& d, std::vector<QString> path) {
    // ASSERT_TRUE leaves Select alone, not the step that called it. If the item is missing the
    // test fails, but the step goes on with the old selection, so later failures in the same step
    // may just follow from this one.
    ASSERT_TRUE(fw::test::ClickTreeItem(d, ids::IDC_TREE, Item(d, std::move(path))));
}
std::string Info(fw::CDialog& d) { return d.GetDlgItemText(ids::IDC_INFO); }
// The enabled state of the three buttons, compared as one value so that a single check covers a
// selection.
struct Buttons {
    bool add, edit, del;
    bool operator==(const Buttons&) const = default;
};
Buttons ButtonsOf(fw::CDialog& d) {
    return {d.IsDlgItemEnabled(ids::IDC_ADD), d.IsDlgItemEnabled(ids::IDC_EDIT),
            d.IsDlgItemEnabled(ids::IDC_DELETE)};
}
// GoogleTest finds this operator when a comparison fails and prints the three flags by name
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Buttons& b) {
    return out << "add " << b.add << " edit " << b.edit << " delete " << b.del;
}

class NodeBaseDlgTest : public WindowTest {
protected:
    // Runs the command with one step for the node base window.
    bool Run(fw::test::CModalScript& script) {
        // The call returns when the window has closed, so the script's steps have run by the next
        // line. The checks after it catch a window that no step expected and a step whose window
        // never opened.
        const bool result = ChooseDevice(nullptr, ProgramDir(), chosenNode, chosenDevice);
        EXPECT_EQ(script.Unexpected(), 0);
        EXPECT_TRUE(script.AllStepsRun());
        return result;
    }
    // Filled by ChooseDevice when a device is chosen. Both are members so that a test can read
    // them after Run has returned.
    CNodeRecord chosenNode;
    CDeviceRecord chosenDevice;
};

}  // namespace

TEST_F(NodeBaseDlgTest, OpensOnTheLastChoiceWithItsNodeOpen) {
    WriteBase(ThreeNodes());
    fw::test::CModalScript script;
    script.On(kBase, [](fw::CDialog& d) {
        fw::CTreeCtrl& tree = Tree(d);
        const fw::HTREEITEM root = tree.GetRootItem();
        EXPECT_EQ(tree.GetItemTextQ(root), QStringLiteral("Все узлы"));
        EXPECT_TRUE(tree.IsExpanded(root));
        // The root, three nodes and five devices make 9. The total includes the devices of "n2"
        // and the first node, which are not open at this point.
        EXPECT_EQ(tree.GetCount(), 1 + 3 + 5);
        const fw::HTREEITEM e = Item(d, {"n3", "e"});
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(tree.GetSelectedItem(), e);
        EXPECT_TRUE(tree.IsExpanded(Item(d, {"n3"})));
        EXPECT_FALSE(tree.IsExpanded(Item(d, {QStringLiteral("Котельная")})))
            << "a device flag in a node not chosen is ignored";
        // With a device selected Add is off, since a device has nothing below it, while Edit and
        // Delete act on the device itself.
        EXPECT_EQ(ButtonsOf(d), (Buttons{false, true, true}));
        EXPECT_EQ(Info(d),
                  "Имя: e\r\nСетевой адрес: 5\r\nIP адрес: 10.0.0.5\r\nIP порт: 951\r\n"
                  "Комментарий: насос\r\n");

        int image = -1, selected = -1;
        // Each pair holds an item and its normal image; the image for the selected state is the
        // next number. For the device "e" that is 4 and 5, so the three kinds of item use the
        // pairs 0/1, 2/3 and 4/5.
        const std::pair<fw::HTREEITEM, int> images[] = {{root, 0}, {Item(d, {"n2"}), 2}, {e, 4}};
        for (const auto& [item, first] : images) {
            ASSERT_TRUE(tree.GetItemImage(item, image, selected));
            EXPECT_EQ(image, first);
            EXPECT_EQ(selected, first + 1);
        }
        Click(d, fw::IDCANCEL);
    });
    EXPECT_FALSE(Run(script));
    // A sound file and a cancel without edits raise no message box at all.
    EXPECT_EQ(presenter->BoxCount(), 0u);
}

TEST_F(NodeBaseDlgTest, NoFileShowsOnlyTheRootAndCancelLeavesNoFile) {
    fw::test::CModalScript script;
    script.On(kBase, [this](fw::CDialog& d) {
        fw::CTreeCtrl& tree = Tree(d);
        EXPECT_EQ(tree.GetCount(), 1);
        EXPECT_FALSE(tree.ItemHasChildren(tree.GetRootItem()));
        // The root is selected when there is no last choice, and it can be added to but neither
        // edited nor deleted.
        EXPECT_EQ(ButtonsOf(d), (Buttons{true, false, false}));
        EXPECT_EQ(Info(d), "");
        // OK while the root is selected is refused with a message. The box is answered inside
        // Click, so it can be checked on the next line.
        Click(d, fw::IDOK);
        ASSERT_EQ(presenter->BoxCount(), 1u);
        const auto box = *presenter->LastBox();
        EXPECT_EQ(box.text, "Ни одно из устройств не было выбрано!");
        EXPECT_EQ(box.caption, "Информация");
        EXPECT_EQ(box.flags, fw::MB_OK | fw::MB_ICONINFORMATION);
        EXPECT_TRUE(d.IsWindow()) << "the window stays open";
        Click(d, fw::IDCANCEL);
    });
    EXPECT_FALSE(Run(script));
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
    // Stricter than the check before it: no lock file or other helper file may be left in the
    // folder either.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(NodeBaseDlgTest, ButtonsFollowTheKindOfTheSelectedItem) {
    WriteBase(ThreeNodes());
    fw::test::CModalScript script;
    script.On(kBase, [](fw::CDialog& d) {
        // An empty path stands for the root. The last row repeats the node case with another node,
        // reached straight from a device, so the buttons must be switched back on as well as off.
        const struct {
            std::vector<QString> path;
            Buttons buttons;
        } cases[] = {
            {{}, {true, false, false}},
            {{"n2"}, {true, true, true}},
            {{"n2", "c"}, {false, true, true}},
            {{QStringLiteral("Котельная")}, {true, true, true}},
        };
        for (const auto& c : cases) {
            Select(d, c.path);
            EXPECT_EQ(ButtonsOf(d), c.buttons) << c.path.size();
        }
        Click(d, fw::IDCANCEL);
    });
    Run(script);
}

TEST_F(NodeBaseDlgTest, OkOnANodeIsRefusedAndTheWindowStaysOpen) {
    WriteBase(ThreeNodes());
    fw::test::CModalScript script;
    script.On(kBase, [this](fw::CDialog& d) {
        Select(d, {"n2"});
        // Enter in the tree acts as OK. A node is not a device, so the choice is refused and the
        // same window can still be used to pick "c" afterwards.
        fw::test::PressEnter(d, ids::IDC_TREE);
        ASSERT_EQ(presenter->BoxCount(), 1u);
        EXPECT_EQ(presenter->LastBox()->text, "Ни одно из устройств не было выбрано!");
        EXPECT_TRUE(d.IsWindow());
        Select(d, {"n2", "c"});
        Click(d, fw::IDOK);
    });
    EXPECT_TRUE(Run(script));
    EXPECT_EQ(chosenNode.Name(), "n2");
    EXPECT_EQ(chosenDevice.Name(), "c");
}

// The file starts with node 2 marked, so choosing in node 3 has to clear one node flag and set
// another. The second step belongs to the second ChooseDevice call and shows that the new mark is
// what the window opens on.
TEST_F(NodeBaseDlgTest, OkOnDevice2OfNode3MarksTheChoiceAndReopensOnIt) {
    std::vector<NodeBytes> nodes = ThreeNodes();
    nodes[1].selected = 1;  // the last choice was node 2 this time
    nodes[2].selected = 0;
    WriteBase(nodes);
    fw::test::CModalScript script;
    script.On(kBase, [](fw::CDialog& d) {
        Select(d, {"n3", "e"});
        Click(d, fw::IDOK);
    });
    script.On(kBase, [](fw::CDialog& d) {
        EXPECT_EQ(Tree(d).GetSelectedItem(), Item(d, {"n3", "e"}));
        EXPECT_TRUE(Tree(d).IsExpanded(Item(d, {"n3"})));
        EXPECT_FALSE(Tree(d).IsExpanded(Item(d, {"n2"})));
        EXPECT_NE(Info(d).find("Имя: e\r\n"), std::string::npos);
        Click(d, fw::IDCANCEL);
    });
    // Run is not used here: it checks that all steps have run, and after this first call the step
    // for the reopened window is still waiting.
    ASSERT_TRUE(ChooseDevice(nullptr, ProgramDir(), chosenNode, chosenDevice));
    EXPECT_EQ(chosenNode.Name(), "n3");
    EXPECT_EQ(chosenNode.Selected(), 1);
    // The chosen node is handed over without its device list; the chosen device comes in its own
    // record.
    EXPECT_EQ(chosenNode.GetDeviceCount(), 0);
    EXPECT_EQ(chosenDevice.Name(), "e");
    EXPECT_EQ(chosenDevice.Selected(), 1);

    // The expected file is built by applying the change to the same records. Only node flags
    // differ from what was written: node 2 goes from 1 to 0 and node 3 from 0 to 1, while "e"
    // already had its device flag.
    nodes[1].selected = 0;
    nodes[2].selected = 1;
    nodes[2].devices[0].selected = 0;
    nodes[2].devices[1].selected = 1;
    EXPECT_EQ(ReadFileBytes(FilePath()), MakeFile(nodes)) << "node 1's device flag a=1 stays";
    EXPECT_FALSE(ChooseDevice(nullptr, ProgramDir(), chosenNode, chosenDevice));
    EXPECT_EQ(script.Unexpected(), 0);
}

// OK on the choice the file holds already, nothing edited: the file is not
// written again (its inode and times stay), and the choice is taken.
TEST_F(NodeBaseDlgTest, OkOnTheChoiceInTheFileLeavesTheFileAsItIs) {
    WriteBase(ThreeNodes());
    const Bytes before = ReadFileBytes(FilePath());
    const fw::FileIdentity identity = fw::IdentityOf(FilePath());
    fw::test::CModalScript script;
    script.On(kBase, [](fw::CDialog& d) {
        Select(d, {"n3", "e"});
        Click(d, fw::IDOK);
    });
    EXPECT_TRUE(Run(script));
    EXPECT_EQ(chosenDevice.Name(), "e");
    // Equal bytes alone would not show this, since a rewrite with the same content gives the same
    // bytes but another identity.
    EXPECT_EQ(fw::IdentityOf(FilePath()), identity);
    EXPECT_EQ(ReadFileBytes(FilePath()), before);
}

TEST_F(NodeBaseDlgTest, DoubleClickChoosesADeviceButOnlyTogglesANode) {
    WriteBase(ThreeNodes());
    fw::test::CModalScript script;
    script.On(kBase, [](fw::CDialog& d) {
        // This path passes through the root only, so the search itself does not open "n2"; the
        // next check relies on that.
        const fw::HTREEITEM n2 = Item(d, {"n2"});
        EXPECT_FALSE(Tree(d).IsExpanded(n2));
        fw::test::DoubleClickTreeItem(d, ids::IDC_TREE, n2);
        EXPECT_TRUE(d.IsWindow());
        EXPECT_TRUE(Tree(d).IsExpanded(n2));
        // This double click closes the window with a choice, so it must be the last thing the step
        // does with the dialog.
        fw::test::DoubleClickTreeItem(d, ids::IDC_TREE, Item(d, {"n2", "c"}));
    });
    EXPECT_TRUE(Run(script));
    EXPECT_EQ(chosenDevice.Name(), "c");
    EXPECT_EQ(presenter->BoxCount(), 0u);
}

TEST_F(NodeBaseDlgTest, CancelAfterAddingEditingAndDeletingAndNoLeavesTheFileAsItWas) {
    WriteBase(ThreeNodes());
    const Bytes before = ReadFileBytes(FilePath());
    // The default answers the delete question with Yes. It would also answer the save question,
    // which is why No is queued just before Cancel.
    presenter->SetDefaultAnswer(fw::IDYES);
    fw::test::CModalScript script;
    script.On(kBase, [this](fw::CDialog& d) {
        Select(d, {});
        Click(d, ids::IDC_ADD);  // node editor: "new"
        Select(d, {"n2"});
        Click(d, ids::IDC_EDIT);  // node editor: rename
        Select(d, {"n3", "d"});
        Click(d, ids::IDC_DELETE);  // answered Yes
        EXPECT_EQ(Item(d, {"n3", "d"}), nullptr);
        EXPECT_NE(Item(d, {"new"}), nullptr);
        EXPECT_NE(Item(d, {"n2x"}), nullptr);
        // A queued answer is used before the default and for one box. Without it the default Yes
        // would save the edits and the byte comparison at the end would fail.
        presenter->QueueAnswer(fw::IDNO);
        Click(d, fw::IDCANCEL);
    });
    script.On(kNodeEdit, [](fw::CDialog& e) {
        fw::test::TypeText(e, res::nodeedit::IDC_NAME, "new");
        Click(e, fw::IDOK);
    });
    script.On(kNodeEdit, [](fw::CDialog& e) {
        // TypeText adds to the text already in the field, so "n2" becomes "n2x", the name the
        // first step looks for.
        fw::test::TypeText(e, res::nodeedit::IDC_NAME, "x");
        Click(e, fw::IDOK);
    });
    EXPECT_FALSE(Run(script));
    EXPECT_EQ(ReadFileBytes(FilePath()), before);
    const auto box = *presenter->LastBox();
    EXPECT_EQ(box.text, "Сохранить изменения базы узлов учета?");
    EXPECT_EQ(box.flags, fw::MB_YESNOCANCEL | fw::MB_ICONQUESTION);
}

// Cancel, Escape and the close box with unsaved edits: Да saves and closes,
// Нет closes and drops them, Отмена stays with them.
namespace {

enum class CloseBy { CancelButton, Escape, CloseBox };

// One way of closing together with one answer to the save question. `closes` tells whether the
// window goes away on that answer, and `saved` whether the deletion ends up in the file.
struct CloseCase {
    const char* name;
    CloseBy by;
    int answer;
    bool closes;
    bool saved;
};

class CloseWithEdits : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

// Each branch may close the window, so a caller must not touch the dialog afterwards unless the
// answer was one that keeps it open.
void CloseThe(fw::CDialog& d, CloseBy by) {
    switch (by) {
        case CloseBy::CancelButton:
            Click(d, fw::IDCANCEL);
            break;
        case CloseBy::Escape:
            fw::test::PressEscape(d, ids::IDC_TREE);
            break;
        case CloseBy::CloseBox:
            fw::test::CloseBox(d);
            break;
    }
}

}  // namespace

TEST_P(CloseWithEdits, AsksWhetherToSave) {
    const CloseCase& c = GetParam();
    WriteBase(ThreeNodes());
    const Bytes before = ReadFileBytes(FilePath());
    fw::test::CModalScript script;
    script.On(kBase, [&](fw::CDialog& d) {
        Select(d, {"n2", "c"});
        // Two boxes come up in this step, and each answer is queued right before the action that
        // raises its box: Yes for the deletion, then the answer under test for the save question.
        presenter->QueueAnswer(fw::IDYES);
        Click(d, ids::IDC_DELETE);
        presenter->QueueAnswer(c.answer);
        CloseThe(d, c.by);
        EXPECT_EQ(presenter->LastBox()->text, "Сохранить изменения базы узлов учета?");
        if (!c.closes) {
            EXPECT_TRUE(d.IsWindow());
            EXPECT_EQ(Item(d, {"n2", "c"}), nullptr) << "the edit is still there";
            EXPECT_EQ(ReadFileBytes(FilePath()), before);
            // After Cancel the window is still open and ChooseDevice would not return. The second
            // close is answered No, which ends the call and drops the edit, so these cases count
            // as not saved.
            presenter->QueueAnswer(fw::IDNO);
            CloseThe(d, c.by);
        }
    });
    CNodeRecord node;
    CDeviceRecord device;
    // Closing returns false even when the edits were saved, because saving is not choosing a
    // device.
    EXPECT_FALSE(ChooseDevice(nullptr, ProgramDir(), node, device));
    EXPECT_TRUE(script.AllStepsRun());
    CNodeBase check;
    ASSERT_TRUE(check.Load(FilePath()).Ok());
    // Node 2 has "c" as its one device. A saved deletion leaves 0 devices in the file; dropping it
    // leaves 1.
    EXPECT_EQ(check.List.GetNodeAt(1)->GetDeviceCount(), c.saved ? 0 : 1);
}

// The `name` field becomes part of the test's name, so it must be unique here and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, CloseWithEdits,
    ::testing::Values(CloseCase{"CancelYes", CloseBy::CancelButton, fw::IDYES, true, true},
                      CloseCase{"CancelNo", CloseBy::CancelButton, fw::IDNO, true, false},
                      CloseCase{"CancelCancel", CloseBy::CancelButton, fw::IDCANCEL, false, false},
                      CloseCase{"EscapeYes", CloseBy::Escape, fw::IDYES, true, true},
                      CloseCase{"EscapeCancel", CloseBy::Escape, fw::IDCANCEL, false, false},
                      CloseCase{"CloseBoxYes", CloseBy::CloseBox, fw::IDYES, true, true},
                      CloseCase{"CloseBoxNo", CloseBy::CloseBox, fw::IDNO, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeBaseDlgTest, CancelWithoutEditsAsksNothing) {
    WriteBase(ThreeNodes());
    fw::test::CModalScript script;
    script.On(kBase, [](fw::CDialog& d) {
        // The click opens "n2" and moves the selection away from the last choice. Neither counts
        // as an edit; a choice is written on OK, not on selection.
        Select(d, {"n2", "c"});  // looking is no edit
        Click(d, fw::IDCANCEL);
    });
    EXPECT_FALSE(Run(script));
    EXPECT_EQ(presenter->BoxCount(), 0u);
}

TEST_F(NodeBaseDlgTest, SaveButtonSavesWithoutConnectingAndTheWindowStaysOpen) {
    fw::test::CModalScript script;
    script.On(kBase, [this](fw::CDialog& d) {
        // There is no file at the start, so the root is selected and Add opens the node editor.
        // The save then has to create the file.
        Click(d, ids::IDC_ADD);
        Click(d, ids::IDC_SAVE_BASE);
        EXPECT_TRUE(d.IsWindow());
        EXPECT_EQ(presenter->BoxCount(), 0u);
        // The file is read while the window is still open, which shows that the button itself
        // wrote it and not the closing of the window.
        CNodeBase check;
        EXPECT_EQ(check.Load(FilePath()).outcome, NodeBaseFileResult::Outcome::Loaded);
        ASSERT_EQ(check.List.GetNodeCount(), 1);
        EXPECT_EQ(check.List.GetNodeAt(0)->Name(), "N");
        Click(d, fw::IDCANCEL);  // saved: nothing to ask
    });
    script.On(kNodeEdit, [](fw::CDialog& e) {
        fw::test::TypeText(e, res::nodeedit::IDC_NAME, "N");
        Click(e, fw::IDOK);
    });
    EXPECT_FALSE(Run(script));
    EXPECT_EQ(presenter->BoxCount(), 0u);
}

// The lock file made a folder: the save fails with the system's reason.
TEST_F(NodeBaseDlgTest, FailedSaveKeepsTheWindowAndItsEditsAndNamesTheFileAndTheReason) {
    WriteBase(ThreeNodes());
    const Bytes before = ReadFileBytes(FilePath());
    std::filesystem::create_directory(dir / ".NodeBase.dat.lock");
    // The expected text takes its last part from the system's message for EISDIR, the error for
    // opening a directory as a file to write, so it follows whatever wording the platform uses.
    const std::string told = "Не удалось записать файл базы узлов учета " + FilePath() + ":\n" +
                             std::generic_category().message(EISDIR);
    fw::test::CModalScript script;
    script.On(kBase, [&](fw::CDialog& d) {
        presenter->SetDefaultAnswer(fw::IDYES);
        Select(d, {"n2", "c"});
        Click(d, ids::IDC_DELETE);
        Click(d, ids::IDC_SAVE_BASE);
        // Box 1 is the delete question, answered with the default Yes, and box 2 is the failed
        // save.
        ASSERT_EQ(presenter->BoxCount(), 2u);
        EXPECT_EQ(presenter->LastBox()->text, told);
        EXPECT_EQ(presenter->LastBox()->caption, "Информация");
        EXPECT_TRUE(d.IsWindow());
        EXPECT_EQ(Item(d, {"n2", "c"}), nullptr);

        // Да to "Сохранить изменения?": the save fails, the window stays.
        Click(d, fw::IDCANCEL);
        // Box 3 asks whether to save and gets the default Yes; box 4 reports the failure again. A
        // failed save has to cancel the closing, or the edit would be lost without the operator
        // agreeing to it.
        ASSERT_EQ(presenter->BoxCount(), 4u);
        EXPECT_EQ(presenter->LastBox()->text, told);
        EXPECT_TRUE(d.IsWindow());

        // OK on a device: the failure, and whether to connect all the same.
        Select(d, {"n3", "e"});
        // Here the failure and the question share one box. No keeps the window open, and the same
        // OK repeated with Yes then closes it with the device chosen.
        presenter->QueueAnswer(fw::IDNO);
        Click(d, fw::IDOK);
        EXPECT_EQ(presenter->LastBox()->text,
                  told +
                      "\n\nПодключиться к выбранному устройству, не сохранив изменения базы "
                      "узлов учета?");
        EXPECT_EQ(presenter->LastBox()->flags, fw::MB_YESNO | fw::MB_ICONQUESTION);
        EXPECT_TRUE(d.IsWindow());
        presenter->QueueAnswer(fw::IDYES);
        Click(d, fw::IDOK);
    });
    EXPECT_TRUE(Run(script));
    EXPECT_EQ(chosenDevice.Name(), "e");
    // The device was used although nothing could be written, so both the deletion and the new
    // choice are absent from the file.
    EXPECT_EQ(ReadFileBytes(FilePath()), before);
}

// Two node base windows on one file, as two programs would have them: the
// first one opened must not write its older list over the second one's save.
namespace {

// Adds node `name` with one device "D" through the editors.
void AddNodeWithDevice(fw::test::CModalScript& script, const char* name) {
    // The lambda keeps the pointer, not a copy of the text, so `name` must live until the script
    // has run. The callers pass string literals, which do.
    script.On(kNodeEdit, [name](fw::CDialog& e) {
        fw::test::TypeText(e, res::nodeedit::IDC_NAME, name);
        Click(e, fw::IDOK);
    });
    script.On(kDeviceEdit, [](fw::CDialog& e) {
        fw::test::TypeText(e, res::deviceedit::IDC_NAME, "D");
        fw::test::TypeText(e, res::deviceedit::IDC_NET_NUMBER, "1");
        Click(e, fw::IDOK);
    });
}

// Add acts on the selected item: with the root selected it makes a node, with a node selected a
// device. A new node is not selected by itself, so it has to be selected before the second Add.
// Two editor steps must be waiting in the script.
void AddInWindow(fw::CDialog& d, const char* name) {
    Select(d, {});
    Click(d, ids::IDC_ADD);
    Select(d, {QString::fromUtf8(name)});
    Click(d, ids::IDC_ADD);
}

std::vector<std::string> NodeNames(const std::string& path) {
    CNodeBase base;
    // EXPECT is used because ASSERT can't leave a function that returns a value. After a failed
    // load the test is marked as failed and the names that were read are still returned.
    EXPECT_TRUE(base.Load(path).Ok());
    std::vector<std::string> names;
    for (int n = 0; n < base.List.GetNodeCount(); ++n)
        names.push_back(base.List.GetNodeAt(n)->Name());
    return names;
}

struct ConflictCase {
    const char* name;
    int answer;  // to "Перечитать?"
};

class TwoWindows : public WindowTest, public ::testing::WithParamInterface<ConflictCase> {};

}  // namespace

// Both answers must end with the same node names in the file: the three old nodes and "B", never
// "A". They differ in what the older window shows afterwards and in whether it can still make a
// choice.
TEST_P(TwoWindows, TheOlderWindowNeverOverwritesTheNewerSave) {
    WriteBase(ThreeNodes());
    const std::string changedText =
        "Файл базы узлов учета " + FilePath() +
        " изменен другим окном или другой программой после того, как это окно его прочитало. "
        "Изменения этого окна не записаны, чтобы не потерять чужие.\n\nПеречитать базу узлов "
        "учета из файла? Изменения, сделанные в этом окне, будут потеряны.";
    fw::test::CModalScript script;
    // Window A opens first; while it is open, window B adds node "B" and saves.
    script.On(kBase, [&](fw::CDialog& a) {
        // These records belong to the inner call. The outer call fills its own pair, so the result
        // of window B can't be mistaken for that of window A.
        CNodeRecord node;
        CDeviceRecord device;
        // The second window is opened from inside the first window's step. When this returns, B
        // has saved its node, while A still holds the list of three nodes it read earlier.
        EXPECT_TRUE(ChooseDevice(nullptr, ProgramDir(), node, device));
        EXPECT_EQ(device.Name(), "D");
        AddInWindow(a, "A");
        Select(a, {"A", "D"});
        presenter->QueueAnswer(GetParam().answer);
        // OK has to write A's edits, and at that point the file is found to have changed. The box
        // counted next is the first of the whole test, so B saved without any question.
        Click(a, fw::IDOK);
        ASSERT_EQ(presenter->BoxCount(), 1u);
        EXPECT_EQ(presenter->LastBox()->text, changedText);
        EXPECT_TRUE(a.IsWindow());
        // After reloading, the window works on the new list with its own edit gone. The OK on "c"
        // then has no edits to write over anything and goes through.
        if (GetParam().answer == fw::IDYES) {
            EXPECT_NE(Item(a, {"B", "D"}), nullptr) << "read anew: B's node is there";
            EXPECT_EQ(Item(a, {"A"}), nullptr) << "and this window's edit is gone";
            Select(a, {"n2", "c"});
            Click(a, fw::IDOK);
        } else {
            EXPECT_NE(Item(a, {"A", "D"}), nullptr) << "the edit stays in the window";
            // The window still has its unsaved node "A", so Cancel asks whether to save. No drops
            // it and leaves B's file alone.
            presenter->QueueAnswer(fw::IDNO);
            Click(a, fw::IDCANCEL);
        }
    });
    script.On(kBase, [](fw::CDialog& b) {
        AddInWindow(b, "B");
        Select(b, {"B", "D"});
        Click(b, fw::IDOK);
    });
    // The steps for "B" come first because B's editors open first: A's step opens the inner window
    // before it adds a node of its own.
    AddNodeWithDevice(script, "B");
    AddNodeWithDevice(script, "A");
    CNodeRecord chosenNode;
    CDeviceRecord chosenDevice;
    const bool chosen = ChooseDevice(nullptr, ProgramDir(), chosenNode, chosenDevice);
    // Yes ends in OK on "c", No ends in Cancel, so the return value follows the answer.
    EXPECT_EQ(chosen, GetParam().answer == fw::IDYES);
    EXPECT_TRUE(script.AllStepsRun());
    EXPECT_EQ(NodeNames(FilePath()), (std::vector<std::string>{W("Котельная"), "n2", "n3", "B"}));
}

INSTANTIATE_TEST_SUITE_P(Answers, TwoWindows,
                         ::testing::Values(ConflictCase{"Reload", fw::IDYES},
                                           ConflictCase{"Stay", fw::IDNO}),
                         [](const auto& info) { return std::string(info.param.name); });

// A changed file is a conflict when the window has edits of its own. Without edits there is
// nothing to lose, so the newer file is taken without a question and the choice is marked in it.
TEST_F(NodeBaseDlgTest, OkWithoutEditsOnAChangedFileMarksTheChoiceInTheNewerFile) {
    WriteBase(ThreeNodes());
    fw::test::CModalScript script;
    script.On(kBase, [this](fw::CDialog& d) {
        // Another program adds a node meanwhile.
        CNodeBase other;
        // The other program is played by a separate CNodeBase that loads, adds a node at the end
        // and saves while the window is open on the older list.
        ASSERT_TRUE(other.Load(FilePath()).Ok());
        other.List.AddNode()->SetName("other");
        ASSERT_EQ(other.Save(FilePath()).outcome, NodeBaseFileResult::Outcome::Saved);
        Select(d, {"n2", "c"});
        Click(d, fw::IDOK);
    });
    EXPECT_TRUE(Run(script));
    EXPECT_EQ(chosenDevice.Name(), "c");
    EXPECT_EQ(presenter->BoxCount(), 0u);
    CNodeBase check;
    ASSERT_TRUE(check.Load(FilePath()).Ok());
    // Three nodes would mean that the window had written its older list back. The flags show that
    // the choice also moved in the newer file, from node 3 (index 2) to node 2 (index 1).
    ASSERT_EQ(check.List.GetNodeCount(), 4);
    EXPECT_EQ(check.List.GetNodeAt(3)->Name(), "other");
    EXPECT_EQ(check.List.GetNodeAt(1)->Selected(), 1);
    EXPECT_EQ(check.List.GetNodeAt(2)->Selected(), 0);
}

TEST_F(NodeBaseDlgTest, AddingANodeAndADeviceAndChoosingItSavesThem) {
    fw::test::CModalScript script;
    script.On(kBase, [](fw::CDialog& d) {
        Click(d, ids::IDC_ADD);
        // The row is there as soon as the editor has closed, and the root has gained its expand
        // button, while the new node has none until it gets a device.
        const fw::HTREEITEM node = Item(d, {QStringLiteral("Котельная")});
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(Tree(d).ItemHasChildren(Tree(d).GetRootItem()));
        EXPECT_FALSE(Tree(d).ItemHasChildren(node));
        EXPECT_NE(Tree(d).GetSelectedItem(), node) << "a new item is not selected";
        Select(d, {QStringLiteral("Котельная")});
        Click(d, ids::IDC_ADD);
        const fw::HTREEITEM device =
            Item(d, {QStringLiteral("Котельная"), QStringLiteral("Расходомер 1")});
        ASSERT_NE(device, nullptr);
        // Adding a device opens its node so that the new row can be seen, but the selection stays
        // on the node, ready for another Add.
        EXPECT_TRUE(Tree(d).IsExpanded(node));
        EXPECT_EQ(Tree(d).GetSelectedItem(), node);
        Select(d, {QStringLiteral("Котельная"), QStringLiteral("Расходомер 1")});
        Click(d, fw::IDOK);
    });
    script.On(kNodeEdit, [](fw::CDialog& e) {
        fw::test::TypeText(e, res::nodeedit::IDC_NAME, "Котельная");
        // Index 3 is the TCP entry, as the connection type in the expected file shows.
        fw::test::SelectComboItem(e, res::nodeedit::IDC_CONNECTION_TYPE, 3);
        Click(e, fw::IDOK);
    });
    script.On(kDeviceEdit, [](fw::CDialog& e) {
        // The address field is enabled because the node has a network connection. The device
        // editor thus depends on the type picked in the node editor before it.
        EXPECT_TRUE(e.IsDlgItemEnabled(res::deviceedit::IDC_IP_ADDRESS));
        fw::test::TypeText(e, res::deviceedit::IDC_NAME, "Расходомер 1");
        fw::test::TypeText(e, res::deviceedit::IDC_NET_NUMBER, "1");
        fw::test::TypeText(e, res::deviceedit::IDC_IP_PORT, "950");
        e.GetIPAddress(res::deviceedit::IDC_IP_ADDRESS)->SetAddress(10, 0, 0, 5);
        Click(e, fw::IDOK);
    });
    EXPECT_TRUE(Run(script));

    // The worked example of the file format, made through the windows.
    const Bytes expected = MakeFile({{W("Котельная"),
                                      "IP network(TCP)",
                                      "",
                                      "",
                                      0,
                                      1,
                                      {{W("Расходомер 1"), "1", "10.0.0.5", "950", "", 1}}}});
    EXPECT_EQ(ReadFileBytes(FilePath()), expected);
    // A fixed size holds the file format in place even if MakeFile itself is changed together with
    // the code that saves.
    EXPECT_EQ(expected.size(), 1770u);
}

// A node not chosen last gets its device rows when it is first opened or
// when a device is added to it; the rows keep the node's order.
TEST_F(NodeBaseDlgTest, DeviceRowsOfANodeComeWhenItIsOpenedInTheNodesOrder) {
    WriteBase(ThreeNodes());
    fw::test::CModalScript script;
    script.On(kBase, [](fw::CDialog& d) {
        fw::CTreeCtrl& tree = Tree(d);
        // By position: a search by path opens what it passes through.
        const fw::HTREEITEM root = tree.GetRootItem();
        ASSERT_EQ(root->childCount(), 3);
        const fw::HTREEITEM boiler = root->child(0);
        const fw::HTREEITEM n2 = root->child(1);
        // The node has its expand button before it has rows, so the button follows the device
        // count of the record and not the children in the tree.
        EXPECT_TRUE(tree.ItemHasChildren(n2));
        EXPECT_EQ(n2->childCount(), 0) << "no row before the node is opened";

        fw::test::DoubleClickTreeItem(d, ids::IDC_TREE, boiler);
        EXPECT_TRUE(tree.IsExpanded(boiler));
        ASSERT_EQ(boiler->childCount(), 2);
        EXPECT_EQ(tree.GetItemTextQ(boiler->child(0)), "a");
        EXPECT_EQ(tree.GetItemTextQ(boiler->child(1)), "b");

        // A single click selects the node without opening it, so Add below meets a node whose rows
        // have not been made.
        ASSERT_TRUE(fw::test::ClickTreeItem(d, ids::IDC_TREE, n2));
        EXPECT_EQ(n2->childCount(), 0);
        Click(d, ids::IDC_ADD);  // to the node never opened
        EXPECT_TRUE(tree.IsExpanded(n2));
        // Two rows and not three: opening the node makes a row for each device, and the new one
        // must not be inserted a second time. "c" comes before "x" as in the record.
        ASSERT_EQ(n2->childCount(), 2);
        EXPECT_EQ(tree.GetItemTextQ(n2->child(0)), "c");
        EXPECT_EQ(tree.GetItemTextQ(n2->child(1)), "x");
        Select(d, {"n2", "x"});
        // "n2" is a modem node, so the text has no address lines, even though the record holds an
        // address, as the expected file below shows.
        EXPECT_EQ(Info(d), "Имя: x\r\nСетевой адрес: 7\r\nКомментарий: \r\n");
        Click(d, fw::IDOK);
    });
    script.On(kDeviceEdit, [](fw::CDialog& e) {
        fw::test::TypeText(e, res::deviceedit::IDC_NAME, "x");
        fw::test::TypeText(e, res::deviceedit::IDC_NET_NUMBER, "7");
        Click(e, fw::IDOK);
    });
    EXPECT_TRUE(Run(script));
    EXPECT_EQ(chosenDevice.Name(), "x");
    std::vector<NodeBytes> expected = ThreeNodes();
    // "x" is chosen, so "n2" takes the node flag from "n3". The device flag of "e" stays set,
    // since flags in nodes that are not chosen are left alone.
    expected[1].selected = 1;
    // The editor writes its address field as it stands, greyed out or not.
    expected[1].devices.push_back({"x", "7", "0.0.0.0", "", "", 1});
    expected[2].selected = 0;
    EXPECT_EQ(ReadFileBytes(FilePath()), MakeFile(expected));
}

TEST_F(NodeBaseDlgTest, DeletingAsksAndNoKeepsEverything) {
    WriteBase(ThreeNodes());
    fw::test::CModalScript script;
    // Both kinds of item have their own question. The device question also names its node, because
    // device names need not be unique across nodes.
    script.On(kBase, [this](fw::CDialog& d) {
        Select(d, {"n3", "e"});
        presenter->QueueAnswer(fw::IDNO);
        Click(d, ids::IDC_DELETE);
        ASSERT_EQ(presenter->BoxCount(), 1u);
        auto box = *presenter->LastBox();
        EXPECT_EQ(box.text, "Удалить устройство \"e\" (узел учета \"n3\")?");
        EXPECT_EQ(box.caption, "Удаление");
        EXPECT_EQ(box.flags, fw::MB_YESNO | fw::MB_ICONQUESTION);
        EXPECT_NE(Item(d, {"n3", "e"}), nullptr);

        Select(d, {QStringLiteral("Котельная")});
        presenter->QueueAnswer(fw::IDNO);
        Click(d, ids::IDC_DELETE);
        box = *presenter->LastBox();
        EXPECT_EQ(box.text, "Удалить узел учета \"Котельная\"?");
        EXPECT_EQ(box.flags, fw::MB_YESNO | fw::MB_ICONQUESTION);
        // Still the 1 + 3 + 5 items of the start, so neither No removed anything.
        EXPECT_EQ(Tree(d).GetCount(), 9);
        Select(d, {"n3", "e"});
        Click(d, fw::IDOK);
    });
    // A refused deletion must not count as an edit, and "e" is the choice already marked. OK
    // therefore has nothing to change in the file.
    const Bytes before = ReadFileBytes(FilePath());
    EXPECT_TRUE(Run(script));
    EXPECT_EQ(ReadFileBytes(FilePath()), before) << "the choice was already marked so";
}

TEST_F(NodeBaseDlgTest, DeletingWithYesRemovesRecordsAndButtons) {
    WriteBase(ThreeNodes());
    // One default serves for each delete question and, at the end, for the save question raised by
    // Cancel.
    presenter->SetDefaultAnswer(fw::IDYES);
    fw::test::CModalScript script;
    script.On(kBase, [](fw::CDialog& d) {
        fw::CTreeCtrl& tree = Tree(d);
        // The last device of n2: the node loses its expand button.
        Select(d, {"n2", "c"});
        Click(d, ids::IDC_DELETE);
        EXPECT_EQ(Item(d, {"n2", "c"}), nullptr);
        EXPECT_FALSE(tree.ItemHasChildren(Item(d, {"n2"})));
        EXPECT_NE(tree.GetSelectedItem(), nullptr);
        // The deleted item's successor: buttons and text follow it.
        Select(d, {"n3", "d"});
        Click(d, ids::IDC_DELETE);
        // With "d" gone the selection moves to "e" without a click. The buttons and the text have
        // to follow, or they would still describe the deleted device.
        EXPECT_EQ(tree.GetSelectedItem(), Item(d, {"n3", "e"}));
        EXPECT_EQ(ButtonsOf(d), (Buttons{false, true, true}));
        EXPECT_NE(Info(d).find("Имя: e\r\n"), std::string::npos);
        // Every node: the root keeps its button.
        for (const char* name : {"Котельная", "n2", "n3"}) {
            // The first node still has two devices. One Yes per node is enough, and its devices go
            // with it: the count ends at 1.
            Select(d, {QString::fromUtf8(name)});
            Click(d, ids::IDC_DELETE);
        }
        EXPECT_EQ(tree.GetCount(), 1);
        // This differs from a window opened without a file, where the root has no expand button:
        // one emptied by deleting keeps it.
        EXPECT_TRUE(tree.ItemHasChildren(tree.GetRootItem()));
        EXPECT_EQ(ButtonsOf(d), (Buttons{true, false, false}));
        EXPECT_EQ(Info(d), "");
        Click(d, fw::IDCANCEL);
    });
    Run(script);
}

// The script meets the editors in the order device, then node, matching the two Edit clicks. The
// selection "e" comes from the last choice in the file, so the first click needs no Select before
// it.
TEST_F(NodeBaseDlgTest, EditingADeviceKeepsItsSelectedFlagAndRenamesTheItem) {
    WriteBase(ThreeNodes());
    fw::test::CModalScript script;
    script.On(kBase, [](fw::CDialog& d) {
        Click(d, ids::IDC_EDIT);  // device "e" is selected
        EXPECT_NE(Item(d, {"n3", "e2"}), nullptr);
        EXPECT_NE(Info(d).find("Имя: e2\r\n"), std::string::npos);
        Select(d, {"n2"});
        Click(d, ids::IDC_EDIT);
        EXPECT_EQ(Item(d, {"n2"}), nullptr);
        // The renamed node is fetched by position, as the second child of the root. Two nodes now
        // have the same name, so a search by path could not tell them apart.
        const fw::HTREEITEM second =
            Tree(d).GetNextSiblingItem(Tree(d).GetChildItem(Tree(d).GetRootItem()));
        EXPECT_EQ(Tree(d).GetItemTextQ(second), QStringLiteral("Котельная"))
            << "renamed like an existing node";
        Select(d, {"n3", "e2"});
        Click(d, fw::IDOK);
    });
    script.On(kDeviceEdit, [](fw::CDialog& e) {
        EXPECT_EQ(e.GetDlgItemText(res::deviceedit::IDC_NAME), "e");
        EXPECT_EQ(e.GetDlgItemText(res::deviceedit::IDC_IP_PORT), "951");
        EXPECT_EQ(e.GetIPAddress(res::deviceedit::IDC_IP_ADDRESS)->GetWindowText(), "10.0.0.5");
        // Typing adds to the old name and gives "e2"; the address and port fields are not touched
        // and must come through unchanged.
        fw::test::TypeText(e, res::deviceedit::IDC_NAME, "2");
        Click(e, fw::IDOK);
    });
    script.On(kNodeEdit, [](fw::CDialog& e) {
        EXPECT_EQ(e.GetDlgItemText(res::nodeedit::IDC_PHONE), "+7,W123");
        // Pasting takes the place of the old name, unlike typing: the first step expects exactly
        // the pasted text. The name is a duplicate on purpose and is accepted without a message.
        fw::test::PasteText(e, res::nodeedit::IDC_NAME, QStringLiteral("Котельная"));
        Click(e, fw::IDOK);
    });
    EXPECT_TRUE(Run(script));
    EXPECT_EQ(chosenDevice.Name(), "e2");
    EXPECT_EQ(chosenDevice.IpAddress(), "10.0.0.5");
    EXPECT_EQ(presenter->BoxCount(), 0u);
}

TEST_F(NodeBaseDlgTest, DamagedFileIsReportedAndOpensOnWhatWasRead) {
    Bytes file = MakeFile(ThreeNodes());
    // The cut removes the end of the last device, "e". The records before it are still whole, so
    // four of the five devices can be read.
    file.resize(file.size() - 100);  // inside the last device
    WriteFileBytes(FilePath(), file);
    fw::test::CModalScript script;
    script.On(kBase, [this](fw::CDialog& d) {
        // The report is shown before the window's step begins, so the operator knows of the damage
        // before changing anything.
        ASSERT_EQ(presenter->BoxCount(), 1u);
        EXPECT_EQ(Tree(d).GetCount(), 1 + 3 + 4);
        Select(d, {"n3", "d"});
        Click(d, fw::IDOK);
    });
    EXPECT_TRUE(Run(script));
    const auto box = presenter->Boxes().front();
    EXPECT_EQ(box.caption, "Информация");
    EXPECT_EQ(box.flags, fw::MB_OK | fw::MB_ICONINFORMATION);
    EXPECT_NE(box.text.find("поврежден"), std::string::npos);
    // The damaged bytes are kept under another name before the file is written anew, so what could
    // not be read is not lost.
    EXPECT_EQ(ReadFileBytes(FilePath() + ".damaged"), file);
    CNodeBase check;
    ASSERT_EQ(check.Load(FilePath()).outcome, NodeBaseFileResult::Outcome::Loaded);
    // The saved file loads without complaint and node 3 has just "d" left. The base was written
    // from what had been read.
    EXPECT_EQ(check.List.GetNodeAt(2)->GetDeviceCount(), 1);
}

// Reading and writing both fail here, yet a device can still be entered and used for this one
// connection.
TEST_F(NodeBaseDlgTest, FolderInPlaceOfTheFileIsToldAndNeverReplaced) {
    std::filesystem::create_directory(FilePath());  // a folder where the file should be
    fw::test::CModalScript script;
    script.On(kBase, [this](fw::CDialog& d) {
        ASSERT_EQ(presenter->BoxCount(), 1u);
        EXPECT_EQ(Tree(d).GetCount(), 1) << "the window opens on an empty base";
        Click(d, ids::IDC_ADD);
        Select(d, {"N"});
        Click(d, ids::IDC_ADD);
        Select(d, {"N", "D"});
        // The save behind OK fails and its question gets the default Yes, so the window closes
        // with the choice taken and nothing written.
        Click(d, fw::IDOK);
    });
    script.On(kNodeEdit, [](fw::CDialog& e) {
        fw::test::TypeText(e, res::nodeedit::IDC_NAME, "N");
        Click(e, fw::IDOK);
    });
    script.On(kDeviceEdit, [](fw::CDialog& e) {
        fw::test::TypeText(e, res::deviceedit::IDC_NAME, "D");
        fw::test::TypeText(e, res::deviceedit::IDC_NET_NUMBER, "1");
        Click(e, fw::IDOK);
    });
    presenter->SetDefaultAnswer(fw::IDYES);  // connect without saving
    EXPECT_TRUE(Run(script)) << "the choice is used even though it could not be saved";
    EXPECT_EQ(chosenDevice.Name(), "D");
    const auto boxes = presenter->Boxes();
    // One box for the failed read on opening and one for the failed save on OK.
    ASSERT_EQ(boxes.size(), 2u);
    const std::string told = "Файл базы узлов учета " + FilePath() + " не является обычным файлом.";
    // rfind with position 0 can match at the very start only, so a result of 0 means "begins
    // with". Both boxes open with the same sentence and may go on with different text.
    EXPECT_EQ(boxes[0].text.rfind(told, 0), 0u) << boxes[0].text;
    EXPECT_EQ(boxes[0].caption, "Информация");
    EXPECT_EQ(boxes[0].flags, fw::MB_OK | fw::MB_ICONINFORMATION);
    EXPECT_EQ(boxes[1].text.rfind(told, 0), 0u) << boxes[1].text;
    EXPECT_TRUE(std::filesystem::is_directory(FilePath()));
}

// ---- the information text, by connection type ----

namespace {

// The connection type of a node with the exact texts expected for the node and for its device. The
// node text ends without a line break, the device text with one.
struct InfoCase {
    const char* type;  // UTF-8
    const char* nodeInfo;
    const char* deviceInfo;
};

class InfoTextTest : public WindowTest, public ::testing::WithParamInterface<InfoCase> {};

}  // namespace

TEST_P(InfoTextTest, LinesDependOnTheConnectionType) {
    const InfoCase& c = GetParam();
    // Phone, address and port are filled in for every type, so a line missing from the text is
    // left out because of the type and not because the field is empty.
    WriteBase({{"N", W(c.type), "8123", "note", 0, 0, {{"D", "17", "1.2.3.4", "5000", "dn"}}}});
    fw::test::CModalScript script;
    script.On(kBase, [&c](fw::CDialog& d) {
        Select(d, {"N"});
        EXPECT_EQ(Info(d), c.nodeInfo);
        Select(d, {"N", "D"});
        EXPECT_EQ(Info(d), c.deviceInfo);
        // Back on the root the text must be cleared, or the last device's details would stay on
        // view.
        Select(d, {});
        EXPECT_EQ(Info(d), "");
        Click(d, fw::IDCANCEL);
    });
    CNodeRecord node;
    CDeviceRecord device;
    EXPECT_FALSE(ChooseDevice(nullptr, ProgramDir(), node, device));
}

// The UDP and TCP cases differ in the port label alone. The last case has a capital letter:
// "Модем" is shown as it is but gets no phone line, so the type is compared with case. The tests
// are named by index, from Case0 on, because the type strings hold spaces, brackets and Cyrillic
// letters, which a GoogleTest name can't contain.
INSTANTIATE_TEST_SUITE_P(
    Types, InfoTextTest,
    ::testing::Values(
        InfoCase{"прямое", "Имя: N\r\nТип соединения: прямое\r\nКомментарий: note",
                 "Имя: D\r\nСетевой адрес: 17\r\nКомментарий: dn\r\n"},
        InfoCase{"модем", "Имя: N\r\nТип соединения: модем\r\nТелефон: 8123\r\nКомментарий: note",
                 "Имя: D\r\nСетевой адрес: 17\r\nКомментарий: dn\r\n"},
        InfoCase{"IP network(UDP)",
                 "Имя: N\r\nТип соединения: IP network(UDP)\r\nКомментарий: note",
                 "Имя: D\r\nСетевой адрес: 17\r\nIP адрес: 1.2.3.4\r\nUDP порт: "
                 "5000\r\nКомментарий: dn\r\n"},
        InfoCase{"IP network(TCP)",
                 "Имя: N\r\nТип соединения: IP network(TCP)\r\nКомментарий: note",
                 "Имя: D\r\nСетевой адрес: 17\r\nIP адрес: 1.2.3.4\r\nIP порт: "
                 "5000\r\nКомментарий: dn\r\n"},
        InfoCase{"Модем", "Имя: N\r\nТип соединения: Модем\r\nКомментарий: note",
                 "Имя: D\r\nСетевой адрес: 17\r\nКомментарий: dn\r\n"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
