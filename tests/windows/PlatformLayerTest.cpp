// The platform layer on Windows: Unicode paths, the durable replace, the
// system's own error texts, the user's folders, child processes and the
// program's own path.
#include "base/AtomicFile.h"
#include "base/ChildProcess.h"
#include "base/Cp1251.h"
#include "base/Profile.h"
#include "base/ProgramPath.h"
#include "base/RegularFile.h"
#include "base/SystemError.h"
#include "base/UserFolders.h"
#include "base/WinText.h"
#include "nodebase/NodeBase.h"
#include "reader/FileOwner.h"
#include "reader/PasswordFile.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/TempFolder.h"
#include "transport/PortMap.h"
#include "transport/SystemText.h"

#include <gtest/gtest.h>

#include <winsock2.h>

#include <aclapi.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

// <windows.h> names the system's own profile functions like ours.
#undef WritePrivateProfileString
#undef GetPrivateProfileString

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

// A folder and a file name in Cyrillic letters, as UTF-8 text.
const std::string kCyrillicFolder = "Котельная №1";
const std::string kCyrillicFile = "настройки.txt";

// path.string() would convert through the process's narrow code page. Going through u8string keeps
// Cyrillic letters intact as UTF-8, which is what the fw functions are given in these tests.
std::string Utf8Path(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The char8_t text tells the path constructor that the bytes are UTF-8. From a plain std::string
// it would read them in the narrow code page.
fs::path FsPath(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ReadAll(const fs::path& path) {
    // Binary mode keeps CR LF as stored, which the byte comparisons depend on. A file that cannot
    // be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets a variable for this process, in UTF-16, for the length of a test.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::string& value) : name_(name) {
        // The old value is copied before the variable is set, because the pointer from _wgetenv
        // may not survive a change of the environment.
        if (const wchar_t* old = ::_wgetenv(name)) old_ = old;
        ::_wputenv_s(name, fw::Wide(value).c_str());
    }
    // An empty value makes _wputenv_s remove the variable, so one that did not exist before the
    // test is gone again afterwards.
    ~ScopedVariable() { ::_wputenv_s(name_, old_.c_str()); }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const wchar_t* name_;
    std::wstring old_;
};

TEST(WindowsCp1251, EveryByteDecodesAsWindowsOwnTable) {
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98) continue;  // unassigned in Windows-1251
        const char byte = static_cast<char>(b);
        wchar_t wide[2] = {};
        // The flag makes the call fail on a byte without a mapping instead of substituting a
        // character. The explicit length 1 lets byte 0 through as an ordinary character.
        ASSERT_EQ(::MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2), 1)
            << "byte " << b;
        // Both sides are built with length 1, so byte 0 is compared as one character and not as
        // empty text.
        EXPECT_EQ(fw::DecodeCp1251(std::string(1, byte)), fw::Utf8(std::wstring_view(wide, 1)))
            << "byte " << b;
    }
}

TEST(WindowsSystemError, IsFormatMessageTextWithoutTheLineBreak) {
    wchar_t buffer[512] = {};
    // Inserts are ignored because no arguments are supplied for placeholders in the message.
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_ACCESS_DENIED,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 512, nullptr);
    ASSERT_GT(n, 0u);
    std::wstring expected(buffer, n);
    // System messages end with CR LF, which the function under test leaves out, so it is cut here
    // before comparing.
    while (!expected.empty() && (expected.back() == L'\r' || expected.back() == L'\n'))
        expected.pop_back();
    EXPECT_EQ(fw::SystemErrorText(ERROR_ACCESS_DENIED), fw::Utf8(expected));
    const std::string text = fw::SystemErrorText(ERROR_FILE_NOT_FOUND);
    // This must stop the test on an empty text, since back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    // A code the system has no text for still gives a line with its number.
    EXPECT_EQ(fw::SystemErrorText(0x3FFFFFF0), "Error " + std::to_string(0x3FFFFFF0));
}

TEST(WindowsPortMap, ComPortsAreTheDeviceNamespaceNamesUnlessMapped) {
    // Unescaped, this is \\.\COM3. Windows needs this form for port numbers above 9, and it works
    // for the lower ones as well.
    EXPECT_EQ(wire::DefaultPortPath(3), "\\\\.\\COM3");
    EXPECT_EQ(wire::ResolvePortPath("", 12), "\\\\.\\COM12");
    // The settings text itself is passed, not a file name. It maps only COM2, so port 1 in the
    // next check falls back to the default path.
    EXPECT_EQ(wire::ResolvePortPath("[Ports]\r\nCOM2=\\\\.\\CNCA0\r\n", 2), "\\\\.\\CNCA0");
    EXPECT_EQ(wire::ResolvePortPath("[Ports]\r\nCOM2=\\\\.\\CNCA0\r\n", 1), "\\\\.\\COM1");
}

TEST(WindowsSystemReason, RussianReasonWithTheSystemsOwnText) {
    const std::string busy = wire::SystemReason(ERROR_ACCESS_DENIED);
    // Position 0 means the message starts with the Russian phrase; the system's own text must
    // follow in brackets.
    EXPECT_EQ(busy.find("порт занят другой программой"), 0u) << busy;
    EXPECT_NE(busy.find("(" + fw::SystemErrorText(ERROR_ACCESS_DENIED) + ")"), std::string::npos);
    EXPECT_EQ(wire::SystemReason(ERROR_FILE_NOT_FOUND).find("устройство не существует"), 0u);
    EXPECT_EQ(wire::SystemReason(WSAECONNREFUSED).find("в соединении отказано"), 0u);
    // ERROR_INVALID_DATA has the value 13 and gets no phrase of its own, so the general wording
    // with the number is expected.
    EXPECT_EQ(wire::SystemReason(ERROR_INVALID_DATA).find("системная ошибка 13 ("), 0u);
}

TEST(WindowsAtomicFile, WritesAndReplacesAFileInACyrillicFolder) {
    TempFolder temp;
    const fs::path folder = temp.Path() / FsPath(kCyrillicFolder);
    fs::create_directory(folder);
    const std::string path = Utf8Path(folder / FsPath(kCyrillicFile));
    // The first call creates the file and the second meets an existing one, so both the new and
    // the replacing path are run.
    ASSERT_TRUE(fw::WriteFileAtomically(path, "первый\r\n").Ok());
    const fw::AtomicWriteResult second = fw::WriteFileAtomically(path, "второй");
    ASSERT_TRUE(second.Ok()) << fw::SystemErrorText(second.systemError);
    EXPECT_EQ(ReadAll(FsPath(path)), "второй");
    // Nothing of the temporary files is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(WindowsAtomicFile, AReadOnlyFileIsRefusedAndKeepsItsContent) {
    TempFolder temp;
    const fs::path file = temp.Path() / "r.txt";
    // The unnamed stream closes at the end of this statement, so no open handle of the test
    // affects the write.
    std::ofstream(file, std::ios::binary) << "old";
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    // The result is stored and the attribute taken off before anything is checked. Windows does
    // not delete a read-only file in the ordinary way, and a failed check must not leave one
    // behind.
    const fw::AtomicWriteResult result = fw::WriteFileAtomically(Utf8Path(file), "new");
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(result.outcome, fw::AtomicWriteResult::Outcome::OpenFailed);
    EXPECT_EQ(result.systemError, ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadAll(file), "old");
}

TEST(WindowsAtomicFile, AFolderInTheFilesPlaceIsRefused) {
    TempFolder temp;
    const fw::AtomicWriteResult result = fw::WriteFileAtomically(Utf8Path(temp.Path()), "x");
    EXPECT_FALSE(result.Ok());
    // The refusal has to come while the target is being examined, before any content is written.
    EXPECT_EQ(result.failedStep, fw::FileStep::Inspect);
    EXPECT_TRUE(fs::is_directory(temp.Path()));
}

TEST(WindowsRegularFile, OpensACyrillicPathAndRefusesDevicesAndMissingFiles) {
    TempFolder temp;
    const fs::path file = temp.Path() / FsPath(kCyrillicFile);
    std::ofstream(file, std::ios::binary) << "1234";
    fw::RegularFileOpen opened = fw::OpenRegularFile(Utf8Path(file));
    ASSERT_EQ(opened.outcome, fw::RegularFileOpen::Outcome::Opened);
    EXPECT_EQ(opened.size, 4u);
    // The buffer is zeroed and larger than the file, so the four bytes read are followed by a
    // terminator and can be made into a string.
    char bytes[8] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, opened.file.get()), 4u);
    EXPECT_EQ(std::string(bytes), "1234");

    // NUL is a device name that exists in every folder. It can be opened, so a successful open
    // alone does not prove a regular file.
    EXPECT_EQ(fw::OpenRegularFile("NUL").outcome, fw::RegularFileOpen::Outcome::NotRegular);
    const fw::RegularFileOpen missing = fw::OpenRegularFile(Utf8Path(temp.Path() / "нет.dat"));
    EXPECT_EQ(missing.outcome, fw::RegularFileOpen::Outcome::Missing);
    EXPECT_EQ(missing.systemError, ERROR_FILE_NOT_FOUND);
    // A folder is reported as Failed, unlike a device, which gives NotRegular.
    EXPECT_EQ(fw::OpenRegularFile(Utf8Path(temp.Path()), 1).outcome,
              fw::RegularFileOpen::Outcome::Failed);
}

TEST(WindowsUserFolders, SettingsInAppDataAndDataInLocalAppData) {
    TempFolder temp;
    const std::string roaming = Utf8Path(temp.Path() / FsPath("Пользователь") / "Roaming");
    const std::string local = Utf8Path(temp.Path() / FsPath("Пользователь") / "Local");
    // Both variables are declared after the temporary folder, so they are restored before it is
    // destroyed, and the environment never points at a folder already removed.
    ScopedVariable appData(L"APPDATA", roaming);
    ScopedVariable localAppData(L"LOCALAPPDATA", local);
    EXPECT_EQ(fw::SettingsFolder(), roaming);
    EXPECT_EQ(fw::ProgramSettingsFolder(), roaming + "\\TALVIK");
    EXPECT_EQ(fw::ProgramDataFolder(), local + "\\TALVIK");
    // The settings file lies directly in the roaming folder, not in its TALVIK subfolder.
    EXPECT_EQ(fw::DefaultProfilePath("talvik"), roaming + "\\talvik.INI");

    // The settings file in that folder, in Windows-1251 with CR LF.
    const std::string ini = fw::DefaultProfilePath("talvik");
    // The test creates neither the user folder nor Roaming below it, so this succeeds only if the
    // functions called make missing folders themselves.
    ASSERT_TRUE(fw::WritePrivateProfileString("Канал", "Порт", "COM3", ini));
    EXPECT_EQ(fw::GetPrivateProfileString("Канал", "Порт", "", ini), "COM3");
    // The bytes on disk are compared, not the value read back, which pins down the encoding, the
    // line ends and the absence of spaces around the equals sign.
    EXPECT_EQ(ReadAll(FsPath(ini)), *fw::EncodeCp1251("[Канал]\r\nПорт=COM3\r\n"));
}

TEST(WindowsUserFolders, AFolderTakesFilesOnlyWhenItExistsAndMayBeWritten) {
    TempFolder temp;
    // The result is 0 for a usable folder and otherwise an error number; a missing folder is an
    // error and is not created.
    EXPECT_EQ(fw::FolderWriteError(Utf8Path(temp.Path())), 0);
    EXPECT_NE(fw::FolderWriteError(Utf8Path(temp.Path() / "нет")), 0);
    // The probe leaves nothing behind.
    EXPECT_TRUE(fs::is_empty(temp.Path()));
}

TEST(WindowsNodeBase, SavesAndLoadsInACyrillicFolder) {
    TempFolder temp;
    const fs::path folder = temp.Path() / FsPath(kCyrillicFolder);
    fs::create_directory(folder);
    const std::string path = Utf8Path(folder / "NodeBase.dat");
    CNodeBase base;
    base.List.AddNode()->SetName("Котельная");
    ASSERT_TRUE(base.Save(path).Ok());
    // A second, fresh object does the loading, so the name can only have come from the file.
    CNodeBase loaded;
    ASSERT_EQ(loaded.Load(path).outcome, NodeBaseFileResult::Outcome::Loaded);
    // The count must be certain before node 0 is fetched below.
    ASSERT_EQ(loaded.List.GetNodeCount(), 1);
    EXPECT_EQ(loaded.List.GetNodeAt(0)->Name(), "Котельная");
}

TEST(WindowsProgramPath, IsThisExecutable) {
    const std::string path = fw::SystemExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(fs::exists(FsPath(path)));
    // This is the name of the test program itself; renaming its build target means changing this
    // line too.
    EXPECT_EQ(FsPath(path).filename(), "windows_platform_tests.exe");
}

TEST(WindowsChildProcess, FindsAProgramByItsPathExtAndEndsARunningChild) {
    // A bare name is looked up in PATH with PATHEXT's extensions.
    const std::string cmd = fw::FindProgram("cmd");
    ASSERT_FALSE(cmd.empty());
    // Four characters such as ".exe" show that the extension was added to the bare name. The text
    // is not compared, because its letter case follows PATHEXT or the file.
    EXPECT_EQ(FsPath(cmd).extension().string().size(), 4u);
    EXPECT_TRUE(fw::FindProgram("no-such-program-here").empty());
    // Windows' HTML Help viewer, which the HELP button starts for talvik.chm.
    EXPECT_FALSE(fw::FindProgram("hh").empty());

    // One object is used for the whole test: after Terminate it must be ready for another Start,
    // which is tried below with a missing program.
    fw::CChildProcess child;
    const std::string emulator = testsupport::EmulatorProcess::BinaryPath();
    // Start returns 0 on success and the system's error code otherwise.
    ASSERT_EQ(child.Start(emulator, {"--tcp", "0"}), 0);
    EXPECT_TRUE(child.IsRunning());
    child.Terminate(std::chrono::milliseconds(200));
    EXPECT_FALSE(child.IsRunning());
    EXPECT_EQ(child.Id(), fw::kNoProcess);

    // A program that is not there: the system's own code.
    EXPECT_EQ(child.Start(Utf8Path(fs::temp_directory_path() / "нет.exe"), {}),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fw::FileReadError(Utf8Path(fs::temp_directory_path() / "нет.chm")),
              ERROR_FILE_NOT_FOUND);
}

TEST(WindowsChildProcess, AChildThatEndsByItselfIsSeenEnded) {
    fw::CChildProcess child;
    ASSERT_EQ(child.Start(fw::FindProgram("cmd"), {"/c", "exit", "0"}), 0);
    // The steady clock is not moved by changes to the system time. The loop also ends at the
    // deadline, so the check after it tells a finished child from one that hung.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (child.IsRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(child.IsRunning());
}

// The password file is read only when its access list lets no one but the
// user (and the system and the administrators) use it.
struct Grant {
    WELL_KNOWN_SID_TYPE who;  // WinNullSid here stands for the process's user
    ACCESS_MODE mode;
    DWORD rights;
};

// Returns the SID as bytes that own their storage, so the caller has nothing to free but must keep
// the vector alive while a pointer into it is in use.
std::vector<BYTE> SidOf(WELL_KNOWN_SID_TYPE who) {
    if (who == WinNullSid) {
        HANDLE token = nullptr;
        EXPECT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
        // The first query, with no buffer, is meant to fail: it only reports the size needed, and
        // the second one fills the buffer.
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<BYTE> info(size);
        EXPECT_TRUE(::GetTokenInformation(token, TokenUser, info.data(), size, &size));
        ::CloseHandle(token);
        // The SID pointer leads into the info buffer, which goes away on return; hence the copy.
        PSID sid = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
        std::vector<BYTE> copy(::GetLengthSid(sid));
        ::CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid);
        return copy;
    }
    // The buffer starts at the largest size a SID can have, and the call writes back the real
    // size, to which it is then cut.
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    EXPECT_TRUE(::CreateWellKnownSid(who, nullptr, sid.data(), &size));
    sid.resize(size);
    return sid;
}

// An access list of exactly these entries (LocalFree it).
PACL AccessList(const std::vector<Grant>& grants) {
    // The entries hold bare pointers into these vectors, so all SIDs are made first and stay alive
    // until SetEntriesInAclW has built the list.
    std::vector<std::vector<BYTE>> sids;
    for (const Grant& grant : grants) sids.push_back(SidOf(grant.who));
    std::vector<EXPLICIT_ACCESS_W> entries(grants.size());
    for (std::size_t i = 0; i < grants.size(); ++i) {
        entries[i].grfAccessPermissions = grants[i].rights;
        entries[i].grfAccessMode = grants[i].mode;
        entries[i].grfInheritance = NO_INHERITANCE;
        entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
        // With the SID form chosen above, this field carries a SID pointer despite its string
        // type, which is why the cast is needed.
        entries[i].Trustee.ptstrName = reinterpret_cast<LPWSTR>(sids[i].data());
    }
    PACL acl = nullptr;
    // No old list is passed, so the result holds nothing but the given entries. The system
    // allocates it with LocalAlloc.
    EXPECT_EQ(::SetEntriesInAclW(static_cast<ULONG>(entries.size()), entries.data(), nullptr, &acl),
              static_cast<DWORD>(ERROR_SUCCESS));
    return acl;
}

struct AccessCase {
    const char* name;
    WELL_KNOWN_SID_TYPE owner;
    std::vector<Grant> grants;
    bool isPrivate;
};

TEST(WindowsPasswordFile, OnlyTheUsersOwnFileClosedToOthersIsPrivate) {
    const Grant user{WinNullSid, SET_ACCESS, GENERIC_ALL};
    // Denying everyone grants nothing and so counts as private, while a single write right for the
    // users group is enough to lose it. A foreign owner fails even with a strict list, since an
    // owner can change the list.
    const std::vector<AccessCase> cases = {
        {"the user alone", WinNullSid, {user}, true},
        {"the user, the system, the administrators",
         WinNullSid,
         {user,
          {WinLocalSystemSid, SET_ACCESS, GENERIC_ALL},
          {WinBuiltinAdministratorsSid, SET_ACCESS, GENERIC_ALL}},
         true},
        {"everyone denied", WinNullSid, {{WinWorldSid, DENY_ACCESS, GENERIC_ALL}, user}, true},
        {"everyone may read", WinNullSid, {user, {WinWorldSid, SET_ACCESS, GENERIC_READ}}, false},
        {"the users may change it",
         WinNullSid,
         {user, {WinBuiltinUsersSid, SET_ACCESS, FILE_WRITE_DATA}},
         false},
        {"another owner", WinBuiltinUsersSid, {user}, false},
        {"no list at all", WinNullSid, {}, false},
    };
    const std::vector<BYTE> me = SidOf(WinNullSid);
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> owner = SidOf(c.owner);
        // No grants means a null list, not an empty one. To Windows a null list lets everyone do
        // everything, so the expected answer is not private.
        PACL acl = c.grants.empty() ? nullptr : AccessList(c.grants);
        // The cast is needed because a PSID is a pointer to non-const data.
        EXPECT_EQ(reader::OwnerAndAccessArePrivate(owner.data(), acl, const_cast<BYTE*>(me.data())),
                  c.isPrivate);
        if (acl != nullptr) ::LocalFree(acl);
    }
}

// Wine keeps a file's rights as its mode bits: what it can hold is whether
// everyone may read it.
TEST(WindowsPasswordFile, IsReadOnlyWhenOthersMayNotReadIt) {
    TempFolder folder;
    const fs::path file = fs::path(folder.Path()) / "password.txt";
    {
        // The inner block closes the stream, so the content is on file and the handle gone before
        // the access list changes.
        std::ofstream out(file, std::ios::binary);
        out << "4321\r\n";
    }
    // SetNamedSecurityInfoW takes a non-const name, so it gets a writable copy.
    std::wstring name = file.wstring();
    // Going from open to closed and back to open shows that each reading follows the list in force
    // at that moment.
    for (const bool othersMayRead : {true, false, true}) {
        SCOPED_TRACE(othersMayRead ? "everyone may read" : "everyone denied");
        PACL acl = AccessList({{WinNullSid, SET_ACCESS, GENERIC_ALL},
                               {WinWorldSid, othersMayRead ? SET_ACCESS : DENY_ACCESS,
                                othersMayRead ? GENERIC_READ : GENERIC_ALL}});
        // Only the access list is replaced; owner and group are passed as null and stay as they
        // were.
        ASSERT_EQ(::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                          nullptr, nullptr, acl, nullptr),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ::LocalFree(acl);
        std::string password, error;
        EXPECT_EQ(reader::ReadPasswordFile(file.string(), password, error), !othersMayRead)
            << error;
        // On refusal the password stays empty, and on success it comes without the CR LF stored in
        // the file.
        EXPECT_EQ(password, othersMayRead ? "" : "4321");
        // Never in a message (the folder's random name left out of the search).
        for (std::size_t at; (at = error.find(file.string())) != std::string::npos;)
            error.erase(at, file.string().size());
        EXPECT_EQ(error.find("4321"), std::string::npos);
    }
}

}  // namespace
