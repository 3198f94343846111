#include "reader/FileOwner.h"

#include <windows.h>

#include <aclapi.h>
#include <io.h>

#include <memory>
#include <vector>

namespace reader {
namespace {

// Windows keeps a file's rights in its access list, not in the mode bits the
// runtime's stat makes up (the owner's bits copied to group and others). The
// file is private when the user owns it and no one but the user, the system
// account and the administrators (who hold every file of a user's profile)
// is granted any right to read, change or take it.
constexpr ACCESS_MASK kAnyUse = FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_READ_EA |
                                FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES | DELETE | READ_CONTROL |
                                WRITE_DAC | WRITE_OWNER | GENERIC_READ | GENERIC_WRITE |
                                GENERIC_ALL | MAXIMUM_ALLOWED;

struct LocalDeleter {
    void operator()(void* memory) const { ::LocalFree(memory); }
};

std::vector<BYTE> ProcessUser() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    const bool got = size != 0 && ::GetTokenInformation(token, TokenUser, user.data(), size, &size);
    ::CloseHandle(token);
    return got ? user : std::vector<BYTE>();
}

bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) {
    BYTE known[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof known;
    return ::CreateWellKnownSid(type, nullptr, known, &size) && ::EqualSid(sid, known);
}

bool MayHoldRights(PSID sid, PSID user) {
    return ::EqualSid(sid, user) || IsWellKnown(sid, WinLocalSystemSid) ||
           IsWellKnown(sid, WinBuiltinAdministratorsSid);
}

bool OnlyTrustedAreGranted(const ACL* dacl, PSID user) {
    if (dacl == nullptr) return false;  // no list at all grants everyone everything
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!::GetAce(const_cast<ACL*>(dacl), i, &entry)) return false;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType == ACCESS_DENIED_ACE_TYPE) continue;
        if (header->AceFlags & INHERIT_ONLY_ACE) continue;             // applies to children only
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) return false;  // a kind not judged here
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if ((allowed->Mask & kAnyUse) == 0) continue;
        if (!MayHoldRights(reinterpret_cast<PSID>(&allowed->SidStart), user)) return false;
    }
    return true;
}

}  // namespace

bool OwnerAndAccessArePrivate(PSID owner, const ACL* dacl, PSID user) {
    return owner != nullptr && user != nullptr && ::EqualSid(owner, user) &&
           OnlyTrustedAreGranted(dacl, user);
}

std::string PrivateFileAdvice(const std::string& path) {
    return "он должен принадлежать пользователю, и права на него должны быть только у "
           "пользователя (icacls \"" +
           path + "\" /inheritance:r /grant:r \"%USERNAME%:F\")";
}

bool PrivateToTheUser(int fd, const struct stat&) {
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<BYTE> userInfo = ProcessUser();
    if (userInfo.empty()) return false;
    PSID user = reinterpret_cast<TOKEN_USER*>(userInfo.data())->User.Sid;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT,
                          OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                          &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<void, LocalDeleter> keep(descriptor);
    return OwnerAndAccessArePrivate(owner, dacl, user);
}

}  // namespace reader
