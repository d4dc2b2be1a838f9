// Whom to run as, on POSIX: the owner of what refused the process, found
// through the system-call table.
#include "platform/linux/owner_advice.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>

#include "platform/linux/system_calls.h"
#include "platform/paths.h"
#include "platform/run_as_advice.h"
#include "platform/runtime_error.h"

std::string RunAsOwnerAdvice(const std::string& path, const std::string& account_file) {
  std::string examined = path;
  struct stat status;
  while (system_calls.stat(examined.c_str(), &status) != 0) {
    const std::string folder = SplitFolderPath(examined).Folder;
    if (folder == examined) return "";
    examined = folder;
  }
  const uid_t self = system_calls.geteuid();
  if (self == 0 || status.st_uid == self) return "";
  // sudo takes "#number" for a user without a name.
  const passwd* owner = system_calls.getpwuid(status.st_uid);
  std::string name = "#";
  if (owner != nullptr)
    name = owner->pw_name;
  else
    name.append(std::to_string(status.st_uid));
  return RunAsAdvice({"root", "sudo -u "}, examined, account_file, name);
}

void EndWithAccessError(const std::string& what, const std::string& path, int error_number,
                        const std::string& account_file) {
  const bool rights = error_number == EACCES || error_number == EPERM;
  EndWithRuntimeError(what, path, error_number,
                      rights ? RunAsOwnerAdvice(path, account_file) : std::string());
}
