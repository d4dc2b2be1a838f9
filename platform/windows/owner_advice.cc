// Whom to run as, on Windows: the owner of what refused the process. These
// calls only shape the advice of a run that is ending already, so they are
// made directly, not through the table of calls whose failures are tried.
#include "platform/windows/owner_advice.h"

#include <windows.h>

#include <aclapi.h>

#include <vector>

#include "platform/paths.h"
#include "platform/run_as_advice.h"

namespace {

// True when the process's token holds the Administrators group enabled: an
// elevated run (without elevation the group is there for denying only).
bool RunsElevated() {
  BYTE administrators[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof administrators;
  if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size))
    return false;
  BOOL member = FALSE;
  return CheckTokenMembership(nullptr, administrators, &member) && member;
}

// True when the process runs as the account sid names.
bool RunsAs(PSID sid) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size);
  const bool same = size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
                    EqualSid(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, sid);
  CloseHandle(token);
  return same;
}

// "DOMAIN\NAME" of the account, "" when it has no name.
std::string AccountName(PSID sid) {
  char name[256];
  char domain[256];
  DWORD name_size = sizeof name;
  DWORD domain_size = sizeof domain;
  SID_NAME_USE use;
  if (!LookupAccountSidA(nullptr, sid, name, &name_size, domain, &domain_size, &use)) return "";
  return domain_size > 0 ? std::string(domain) + "\\" + name : std::string(name);
}

}  // namespace

std::string RunAsOwnerAdvice(const std::string& path, const std::string& account_file) {
  std::string examined = path;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  while (GetNamedSecurityInfoA(examined.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                               &owner, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    const std::string folder = SplitFolderPath(examined).Folder;
    if (folder.empty() || folder == examined) return "";
    examined = folder;
  }
  std::string advice;
  if (!RunsElevated() && !RunsAs(owner)) {
    // A file made by an elevated administrator belongs to the group.
    if (IsWellKnownSid(owner, WinBuiltinAdministratorsSid))
      advice = "run as an administrator";
    else if (const std::string name = AccountName(owner); !name.empty())
      advice = RunAsAdvice({"an administrator", "runas /user:"}, examined, account_file, name);
  }
  LocalFree(descriptor);
  return advice;
}
