// The account file's lock on POSIX: an flock on NAME.lock beside it, which
// every writer of the file takes, and one on the file itself, which keeps
// runs of the tool apart even when someone removes the lock file; and the
// sweep of what killed runs left, made under both.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/account_file_names.h"
#include "platform/linux/account_file_handle.h"
#include "platform/linux/flock.h"
#include "platform/linux/lock_holder.h"
#include "platform/linux/owner_advice.h"
#include "platform/linux/system_calls.h"
#include "platform/lock_wait.h"
#include "platform/paths.h"
#include "platform/runtime_error.h"

namespace {

// True when the lock file this run holds is still the one named NAME.lock:
// a lock on a file that was removed keeps nobody out.
bool LockStillNamed(const AccountFileHandle& file) {
  struct stat held;
  struct stat named;
  if (system_calls.fstat(file.lock_fd, &held) != 0)
    EndWithRuntimeError("cannot examine", file.lock_path, errno);
  if (system_calls.fstatat(file.dir_fd, file.lock_base.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) EndWithAccessError("cannot examine", file.lock_path, errno, file.path);
    return false;
  }
  return SameFile(held, named);
}

void SetLockNames(AccountFileHandle& file) {
  file.lock_base = file.base + ".lock";
  file.lock_path = JoinFolderPath(DirectoryOf(file.path), file.lock_base);
}

// Whether this process may remove the name from the file's folder: it may
// write the folder, and a folder with the sticky bit lets only the owners of
// the folder and of the file remove it.
bool MayRemove(const AccountFileHandle& file, const std::string& name) {
  if (system_calls.faccessat(file.dir_fd, ".", W_OK | X_OK, AT_EACCESS) != 0) return false;
  struct stat folder;
  struct stat entry;
  if (system_calls.fstat(file.dir_fd, &folder) != 0 ||
      system_calls.fstatat(file.dir_fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  const uid_t self = system_calls.geteuid();
  return (folder.st_mode & S_ISVTX) == 0 || self == 0 || folder.st_uid == self ||
         entry.st_uid == self;
}

// Makes NAME.lock and opens it. A new lock file gets the account file's
// owner and group where the process may give them, and no access the
// account file does not give: a process that could open it could hold it
// and make every run wait.
void MakeLockFile(AccountFileHandle& file) {
  struct stat folder;
  if (system_calls.fstat(file.dir_fd, &folder) != 0)
    EndWithRuntimeError("cannot examine", DirectoryOf(file.path), errno);
  // What a new file in the folder gets without being given anything.
  const uid_t new_owner = system_calls.geteuid();
  const gid_t new_group = (folder.st_mode & S_ISGID) != 0 ? folder.st_gid : system_calls.getegid();
  const mode_t mode = file.status.st_mode & 0666;
  // Group bits for another group would let that group in, until the
  // group is given.
  const mode_t first_mode = new_group == file.status.st_gid ? mode : mode & ~static_cast<mode_t>(0070);
  file.lock_fd = system_calls.openat(
      file.dir_fd, file.lock_base.c_str(),
      O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, first_mode);
  if (file.lock_fd < 0) EndWithAccessError("cannot open the lock", file.lock_path, errno, file.path);
  if (new_owner == file.status.st_uid && new_group == file.status.st_gid) return;
  struct stat lock;
  if (system_calls.fstat(file.lock_fd, &lock) != 0)
    EndWithRuntimeError("cannot examine", file.lock_path, errno);
  // Only a lock file this process could have made is given away.
  if (lock.st_uid != new_owner || lock.st_gid != new_group) return;
  if (system_calls.fchown(file.lock_fd, file.status.st_uid, file.status.st_gid) != 0 &&
      system_calls.fchown(file.lock_fd, static_cast<uid_t>(-1), file.status.st_gid) != 0)
    return;  // neither is the process's to give: it stays without group access
  if (mode != first_mode && system_calls.fchmod(file.lock_fd, mode) != 0)
    EndWithRuntimeError("cannot set the permissions of", file.lock_path, errno);
}

// Opens NAME.lock. A missing one is made only by a run that may replace the
// file (a test run, or a run that would be refused, holds the file without
// it and makes nothing). One this process may not open, left by a run of
// another user, is removed and made again by a run that may replace the
// file and remove it (no run's lock is lost: every run also holds the file
// itself); a test run goes on without it where the real run would.
void OpenLockFile(AccountFileHandle& file) {
  file.lock_fd = system_calls.openat(file.dir_fd, file.lock_base.c_str(),
                                     O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
  if (file.lock_fd >= 0) return;
  const int error = errno;
  if (error != ENOENT && error != EACCES)
    EndWithAccessError("cannot open the lock", file.lock_path, error, file.path);
  const bool test_run = file.mode == AccountFileLockMode::kTestRun;
  if (error == ENOENT) {
    if (test_run || RefuseReplacement(file)) {
      file.without_lock_file = true;
      return;
    }
    MakeLockFile(file);
    return;
  }
  if (RefuseReplacement(file) || !MayRemove(file, file.lock_base))
    EndWithAccessError("cannot open the lock", file.lock_path, error, file.path);
  if (test_run) {
    file.without_lock_file = true;
    return;
  }
  if (system_calls.unlinkat(file.dir_fd, file.lock_base.c_str(), 0) != 0 && errno != ENOENT)
    EndWithAccessError("cannot remove the lock", file.lock_path, errno, file.path);
  MakeLockFile(file);
}

}  // namespace

bool TakeLock(AccountFileHandle& file, const std::string& name) {
  SetLockNames(file);
  int reopened = 0;
  bool missing = false;
  WaitForLock([&](LockHolder& holder) {
    for (;;) {
      if (file.lock_fd < 0 && !file.without_lock_file) OpenLockFile(file);
      if (file.lock_fd >= 0) {
        if (!TryFlock(file.lock_fd, file.lock_path)) {
          const int held = file.lock_fd;
          holder = {file.lock_path, true, [held] { return FlockHolder(held); }};
          return false;
        }
        if (!LockStillNamed(file)) {
          // Removed or replaced while this run waited for it or took it.
          CloseIfOpen(file.lock_fd);
          holder = {file.lock_path, true, {}};
          return false;
        }
      }
      if (!TryFlock(file.fd, file.path)) {
        // Only a run whose lock file was removed under it, a run without
        // one, or another program, holds the file itself.
        const int held = file.fd;
        holder = {file.path, false, [held] { return FlockHolder(held); }};
        return false;
      }
      if (StillInPlace(file)) return true;
      if (++reopened == kOpenAttempts)
        EndWithRuntimeError("changed by another program while being opened:", name, 0);
      if (!Reopen(file, name)) {
        missing = true;
        return true;
      }
      SetLockNames(file);
      file.without_lock_file = false;
    }
  }, file.wait_milliseconds);
  return !missing;
}

void ClearLeftovers(const AccountFileHandle& file) {
  // A folder that cannot be listed keeps them; they are in nobody's way.
  const int list_fd = system_calls.openat(file.dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (list_fd < 0) return;
  DIR* folder = system_calls.fdopendir(list_fd);
  if (folder == nullptr) {
    system_calls.close(list_fd);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = system_calls.readdir(folder)) names.emplace_back(entry->d_name);
  system_calls.closedir(folder);
  // A run that still runs (as this user or another) is writing it.
  const std::vector<std::string> leftovers = LeftoverNames(
      file.base, names, static_cast<std::uint64_t>(system_calls.getpid()),
      [](std::uint64_t process) {
        return system_calls.kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
      });
  for (const std::string& name : leftovers) system_calls.unlinkat(file.dir_fd, name.c_str(), 0);
}
