// Where NodeBase.dat lives: beside the program when its folder may be
// written, else in $XDG_DATA_HOME/talvik, where a base shipped beside the
// program is copied on the first start and never overwritten. Root may write
// into any folder, so the window tests hand the application the answer to
// "may the program folder be written" (and make the folder read-only all the
// same); the real check runs in a child process with an ordinary user's
// rights.
#include "app/ConfigApp.h"
#include "app/DataFolders.h"

#include "base/Cp1251.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "framework/testing/TestDriver.h"
#include "mainwnd/MainDlg.h"
#include "nodebase/NodeBaseFile.h"
#include "nodebase/NodeList.h"
#include "res/ResourceIds.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBase(const fs::path& folder, const std::string& nodeName) {
    CNodeList list;
    CNodeRecord* node = list.AddNode();
    node->SetName(fw::EncodeCp1251(nodeName).value());
    node->SetConnectionType(fw::EncodeCp1251("прямое").value());
    CDeviceRecord device;
    device.SetName(fw::EncodeCp1251("Счетчик").value());
    device.SetNetNumber("1");
    node->AddDevice(device);
    fs::create_directories(folder);
    ASSERT_TRUE(
        nodebase::WriteNodeBaseFile(nodebase::NodeBaseFilePath(folder.string()), list).Ok());
}

constexpr fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec;

class NodeBaseFolder : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", (m_home.Path() / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_home.Path() / "data").c_str(), 1);
        fs::create_directories(m_bin);
        m_app.SetExePath((m_bin / "talvik").string());
        fw::SetPresenter(m_presenter);
    }
    void TearDown() override {
        fs::permissions(m_bin, fs::perms::owner_all);
        unsetenv("XDG_DATA_HOME");
        fw::SetPresenter(std::make_shared<fw::CQtPresenter>());
    }

    // The program folder as an installed one: the user may not write it.
    void MakeProgramFolderReadOnly() {
        fs::permissions(m_bin, kReadOnlyFolder);
        m_app.IsFolderWritable = [this](const std::string& folder) {
            return folder != m_bin.string();
        };
    }

    // Runs the program; chooseDevice: pick the base's device and press OK
    // in the node base window, which saves the base.
    // openOnly: open the node base window and close it without a choice.
    void RunProgram(bool chooseDevice, bool openOnly = false) {
        fw::test::CModalScript script;
        script.On(res::IDD_MAIN, [&](fw::CDialog& d) {
            auto& dlg = dynamic_cast<CMainDlg&>(d);
            dlg.ShutdownPauseMs = 0;
            if (chooseDevice) {
                EXPECT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_NODE_BASE));
            }
            fw::test::Click(dlg, res::maindlg::IDC_CLOSE);
        });
        script.On(res::IDD_NODE_BASE, [&](fw::CDialog& d) {
            if (openOnly) {
                fw::test::Click(d, fw::IDCANCEL);
                return;
            }
            const fw::HTREEITEM item = fw::test::FindTreeItem(
                d, res::nodebase::IDC_TREE,
                {QStringLiteral("Все узлы"), m_nodeName, QStringLiteral("Счетчик")});
            const bool chosen = item && fw::test::ClickTreeItem(d, res::nodebase::IDC_TREE, item);
            EXPECT_TRUE(chosen) << "the base's device is not in the window";
            fw::test::Click(d, chosen ? fw::IDOK : fw::IDCANCEL);
        });
        char name[] = "talvik";
        char* argv[] = {name, nullptr};
        m_app.Run(1, argv);
        EXPECT_EQ(script.Opened(res::IDD_NODE_BASE), chooseDevice ? 1 : 0);
    }

    testsupport::TempFolder m_home;
    const fs::path m_bin = m_home.Path() / "bin";
    const fs::path m_userFolder = m_home.Path() / "data" / "talvik";
    QString m_nodeName = QStringLiteral("Заводской");
    CConfigApp m_app;
    std::shared_ptr<fw::CRecordingPresenter> m_presenter =
        std::make_shared<fw::CRecordingPresenter>();
};

TEST_F(NodeBaseFolder, AReadOnlyProgramFolderSendsTheBaseToTheUsersDataFolder) {
    WriteBase(m_bin, "Заводской");
    const std::string shipped = Bytes(m_bin / "NodeBase.dat");
    MakeProgramFolderReadOnly();
    RunProgram(true);
    EXPECT_EQ(m_app.NodeBaseDir(), m_userFolder.string());
    // The shipped base was copied, shown, and the choice saved in the copy.
    const std::string saved = Bytes(m_userFolder / "NodeBase.dat");
    EXPECT_EQ(saved.size(), shipped.size());
    EXPECT_NE(saved, shipped);  // the chosen device is marked in the saved file
    EXPECT_EQ(Bytes(m_bin / "NodeBase.dat"), shipped);  // never moved or changed
}

TEST_F(NodeBaseFolder, ABaseInTheUsersDataFolderIsNeverOverwritten) {
    WriteBase(m_bin, "Заводской");
    WriteBase(m_userFolder, "Свой");
    const std::string own = Bytes(m_userFolder / "NodeBase.dat");
    MakeProgramFolderReadOnly();
    m_nodeName = QStringLiteral("Свой");  // the window shows the user's base
    RunProgram(true);
    const std::string saved = Bytes(m_userFolder / "NodeBase.dat");
    EXPECT_EQ(saved.size(), own.size());
    EXPECT_NE(saved, Bytes(m_bin / "NodeBase.dat"));
}

// A copy cut short (an older program killed while copying) is a damaged
// base like any other: told when the window opens, never taken as whole.
TEST_F(NodeBaseFolder, ACutUserCopyIsReportedAsDamaged) {
    WriteBase(m_bin, "Заводской");
    const std::string shipped = Bytes(m_bin / "NodeBase.dat");
    fs::create_directories(m_userFolder);
    {
        std::ofstream cut(m_userFolder / "NodeBase.dat", std::ios::binary);
        cut.write(shipped.data(), static_cast<std::streamsize>(shipped.size() - 100));
    }
    MakeProgramFolderReadOnly();
    RunProgram(true, true);
    const std::string told =
        "Файл базы узлов учета поврежден: " + (m_userFolder / "NodeBase.dat").string();
    int damaged = 0;
    for (const auto& box : m_presenter->Boxes()) damaged += box.text.rfind(told, 0) == 0 ? 1 : 0;
    EXPECT_EQ(damaged, 1);
}

TEST_F(NodeBaseFolder, WithoutAShippedBaseTheUsersFolderStartsEmpty) {
    MakeProgramFolderReadOnly();
    RunProgram(false);
    EXPECT_EQ(m_app.NodeBaseDir(), m_userFolder.string());
    EXPECT_TRUE(fs::is_directory(m_userFolder));
    EXPECT_FALSE(fs::exists(m_userFolder / "NodeBase.dat"));
}

TEST_F(NodeBaseFolder, AWritableProgramFolderKeepsTheBaseBesideTheProgram) {
    WriteBase(m_bin, "Заводской");
    const std::string shipped = Bytes(m_bin / "NodeBase.dat");
    RunProgram(true);
    EXPECT_EQ(m_app.NodeBaseDir(), m_bin.string());
    EXPECT_NE(Bytes(m_bin / "NodeBase.dat"), shipped);  // saved in place
    EXPECT_FALSE(fs::exists(m_home.Path() / "data"));
}

TEST(FolderIsWritable, FollowsTheFolderRightsOfAnOrdinaryUser) {
    testsupport::TempFolder home;
    const fs::path readOnly = home.Path() / "ro", open = home.Path() / "rw";
    fs::create_directories(readOnly);
    fs::create_directories(open);
    fs::permissions(home.Path(), fs::perms::all);
    fs::permissions(readOnly, kReadOnlyFolder);
    fs::permissions(open, fs::perms::all);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        const bool right =
            !app::FolderIsWritable(readOnly.string()) && app::FolderIsWritable(open.string());
        _exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::permissions(readOnly, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
