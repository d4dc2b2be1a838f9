// Why a replacement of the account file would be refused, told on POSIX
// before anything is written: by the real run before it writes, by a test
// run instead of writing, and by a run before it makes the lock file.
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/account_file_names.h"
#include "platform/linux/account_file_handle.h"
#include "platform/linux/owner_advice.h"
#include "platform/linux/system_calls.h"
#include "platform/paths.h"
#include "platform/runtime_error.h"

namespace {

// A refusal of rights, which a user can do something about; any other error
// of a check is a failure of the system.
bool RefusedRights(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Whether the process may give a new file of its own in the folder the
// file's owner and group: the superuser may; another process only when the
// file is its own and its group is one the process is in (or the one the
// folder gives).
bool MayGiveOwnerAndGroup(const AccountFileHandle& file, const struct stat& status) {
  if (system_calls.geteuid() == 0) return true;
  if (status.st_uid != system_calls.geteuid()) return false;
  struct stat folder;
  if (system_calls.fstat(file.dir_fd, &folder) != 0)
    EndWithRuntimeError("cannot examine", DirectoryOf(file.path), errno);
  if (status.st_gid == system_calls.getegid() ||
      ((folder.st_mode & S_ISGID) != 0 && status.st_gid == folder.st_gid))
    return true;
  const int count = system_calls.getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0 && system_calls.getgroups(count, groups.data()) < 0) return false;
  return std::find(groups.begin(), groups.end(), status.st_gid) != groups.end();
}

// The refusal of a check that failed with error, for the file or folder at
// path; a failure that is no refusal ends the process here.
ReplacementRefusal Refused(const AccountFileHandle& file, const std::string& what,
                           const std::string& path, int error) {
  if (!RefusedRights(error)) EndWithRuntimeError(what, path, error);
  return {what, path, error, error == EROFS ? "" : RunAsOwnerAdvice(file.path, file.path)};
}

}  // namespace

std::optional<ReplacementRefusal> RefuseReplacement(const AccountFileHandle& file) {
  struct stat status;
  if (system_calls.fstat(file.fd, &status) != 0) EndWithRuntimeError("cannot examine", file.path, errno);
  // A rename would leave the other names holding the old contents.
  if (status.st_nlink > 1)
    return ReplacementRefusal{"cannot replace a file with other hard links:", file.path, 0, ""};
  // A rename needs only the folder's permission; the file's own, which
  // protects it, must allow the change too, as for a write in place.
  if (system_calls.faccessat(file.dir_fd, file.base.c_str(), W_OK,
                             AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return Refused(file, "cannot write", file.path, errno);
  // The replacement must keep the file's owner and group (the server may
  // read the file as its owner).
  if (!MayGiveOwnerAndGroup(file, status)) {
    const passwd* owner = system_calls.getpwuid(status.st_uid);
    std::string advice = file.path;
    advice.append(": run as root or as the file's owner, e.g. with sudo -u ");
    // sudo takes "#number" for a user without a name.
    if (owner != nullptr)
      advice.append(owner->pw_name);
    else
      advice.append("#").append(std::to_string(status.st_uid));
    return ReplacementRefusal{"cannot give a new file the owner and group of", advice, 0, ""};
  }
  // The new contents are made in the folder, and the folder is opened to
  // flush the rename.
  const std::string directory = DirectoryOf(file.path);
  if (system_calls.faccessat(file.dir_fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    const std::string new_path = JoinFolderPath(
        directory, NewContentsName(file.base, static_cast<std::uint64_t>(system_calls.getpid())));
    return Refused(file, "cannot create", new_path, errno);
  }
  const int folder = system_calls.openat(file.dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (folder < 0) return Refused(file, "cannot open the folder", directory, errno);
  system_calls.close(folder);
  return std::nullopt;
}

void EndWithRefusal(const ReplacementRefusal& refusal) {
  EndWithRuntimeError(refusal.what, refusal.file, refusal.error_number, refusal.advice);
}
