// The account file on disk, on POSIX: an flock on a lock file beside it and
// on the file itself, and a replacement written beside it, given the file's
// owner, group, permission bits, access control list and extended
// attributes, flushed, and renamed over it; then the directory is flushed,
// so that the rename reaches the disk. Every name beside the file is reached
// through a descriptor of its folder, so that what a run checked is what it
// renames, even if the folder's path changes.
#include "platform/account_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/account_file_names.h"
#include "platform/lock_wait.h"
#include "platform/linux/flock.h"
#include "platform/linux/lock_holder.h"
#include "platform/linux/system_calls.h"
#include "platform/linux/write_all.h"
#include "platform/paths.h"
#include "platform/replacement_writer.h"
#include "platform/runtime_error.h"

struct AccountFileHandle {
  std::string path;       // the real account file, links followed: for messages
  std::string base;       // its name in its folder
  int dir_fd = -1;        // its folder (O_PATH)
  int fd = -1;            // the account file, for reading
  struct stat status {};  // of fd
  std::string lock_base;
  std::string lock_path;
  int lock_fd = -1;
  int wait_milliseconds = 0;
  std::string new_base;
  std::string new_path;
  int new_fd = -1;        // the replacement being written
  std::optional<ReplacementWriter> writer;  // its contents, on their way to new_fd
};

namespace {

// The unit in which the kernel copies between files.
constexpr std::uint64_t kPageBytes = 4096;

// How often a run opens the name again when the file under it keeps
// changing between its opening and the lock.
constexpr int kOpenAttempts = 20;

// The folder that holds a path, for the calls that need one.
std::string DirectoryOf(const std::string& path) { return SplitFolderPath(path).Folder; }

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) system_calls.close(fd);
  fd = -1;
}

// The path of the file open as fd, as the system names it, links followed
// by the system itself; "" when the file is gone or the system cannot say.
std::string OpenedPath(int fd, const std::string& name) {
  char target[PATH_MAX];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t size = system_calls.readlink(self.c_str(), target, sizeof target);
  if (size < 0 && errno != ENOENT) EndWithRuntimeError("cannot resolve", name, errno);
  if (size > 0 && static_cast<std::size_t>(size) < sizeof target && target[0] == '/') {
    std::string path(target, static_cast<std::size_t>(size));
    // The system marks a file removed since it was opened.
    if (path.size() > 10 && path.compare(path.size() - 10, 10, " (deleted)") == 0) return "";
    return path;
  }
  // Without /proc: the name resolved, which the caller checks against the
  // file opened.
  char* real = system_calls.realpath(name.c_str(), nullptr);
  if (real == nullptr) {
    if (errno != ENOENT) EndWithRuntimeError("cannot resolve", name, errno);
    return "";
  }
  std::string path(real);
  free(real);
  return path;
}

// Opens the real file's folder and sets path, base and dir_fd.
void OpenFolder(AccountFileHandle& file, const std::string& real_path) {
  FolderAndName split = SplitFolderPath(real_path);
  const std::string directory = std::move(split.Folder);
  file.base = std::move(split.Name);
  file.path = JoinFolderPath(directory, file.base);
  file.dir_fd = system_calls.open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
  if (file.dir_fd < 0) EndWithRuntimeError("cannot open the folder", directory, errno);
}

// The folder's entry of the file's name, not followed; false when missing.
bool EntryStatus(const AccountFileHandle& file, struct stat& status) {
  if (system_calls.fstatat(file.dir_fd, file.base.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
    return true;
  if (errno != ENOENT) EndWithRuntimeError("cannot examine", file.path, errno);
  return false;
}

// True when the folder's entry still names the file opened.
bool StillInPlace(const AccountFileHandle& file) {
  struct stat entry;
  return EntryStatus(file, entry) && SameFile(entry, file.status);
}

enum class Opened { kFile, kMissing, kChanged };

// One attempt at opening the file the name stands for: kChanged when it
// changed under the attempt (then everything opened is closed again).
Opened TryOpenNamedFile(AccountFileHandle& file, const std::string& name) {
  // O_PATH opens nothing behind the name: a device is not woken, a FIFO
  // does not block. The system follows the links itself, with its
  // protections against links other users planted. A name it finds nothing
  // behind (a link to nothing included) is a missing file: nothing is made
  // where a link would point.
  const int probe = system_calls.open(name.c_str(), O_PATH | O_CLOEXEC, 0);
  if (probe < 0) {
    if (errno == ENOENT) return Opened::kMissing;
    EndWithRuntimeError("cannot open", name, errno);
  }
  struct stat opened;
  if (system_calls.fstat(probe, &opened) != 0) EndWithRuntimeError("cannot examine", name, errno);
  const std::string real_path = OpenedPath(probe, name);
  if (real_path.empty()) {
    system_calls.close(probe);  // gone meanwhile
    return Opened::kChanged;
  }
  // Refused before anything is created beside it.
  if (!S_ISREG(opened.st_mode)) EndWithRuntimeError("not a regular file:", real_path, 0);

  OpenFolder(file, real_path);
  struct stat entry;
  bool same = EntryStatus(file, entry) && SameFile(entry, opened);
  if (same) {
    file.fd = system_calls.openat(file.dir_fd, file.base.c_str(),
                                  O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
    if (file.fd < 0 && errno != ENOENT && errno != ELOOP) EndWithRuntimeError("cannot open", file.path, errno);
    if (file.fd >= 0 && system_calls.fstat(file.fd, &file.status) != 0)
      EndWithRuntimeError("cannot examine", file.path, errno);
    same = file.fd >= 0 && SameFile(file.status, opened);
  }
  system_calls.close(probe);
  if (same) return Opened::kFile;
  CloseIfOpen(file.fd);
  CloseIfOpen(file.dir_fd);
  return Opened::kChanged;
}

// Opens the file the name stands for, and its folder; false when there is
// no such file.
bool OpenNamedFile(AccountFileHandle& file, const std::string& name) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    const Opened opened = TryOpenNamedFile(file, name);
    if (opened != Opened::kChanged) return opened == Opened::kFile;
  }
  EndWithRuntimeError("changed by another program while being opened:", name, 0);
}

// True when the lock file this run holds is still the one named NAME.lock:
// a lock on a file that was removed keeps nobody out.
bool LockStillNamed(const AccountFileHandle& file) {
  struct stat held;
  struct stat named;
  if (system_calls.fstat(file.lock_fd, &held) != 0)
    EndWithRuntimeError("cannot examine", file.lock_path, errno);
  if (system_calls.fstatat(file.dir_fd, file.lock_base.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) EndWithRuntimeError("cannot examine", file.lock_path, errno);
    return false;
  }
  return SameFile(held, named);
}

void SetLockNames(AccountFileHandle& file) {
  file.lock_base = file.base + ".lock";
  file.lock_path = JoinFolderPath(DirectoryOf(file.path), file.lock_base);
}

// Opens the name again for a file that was replaced while this run waited
// (as the run that held the lock does when it commits); false when the name
// stands for no file any more. The lock file is kept when the name still
// stands for a file of the same name in the same folder.
bool Reopen(AccountFileHandle& file, const std::string& name) {
  AccountFileHandle again;
  if (!OpenNamedFile(again, name)) return false;
  struct stat old_folder;
  struct stat new_folder;
  if (system_calls.fstat(file.dir_fd, &old_folder) != 0)
    EndWithRuntimeError("cannot examine", DirectoryOf(file.path), errno);
  if (system_calls.fstat(again.dir_fd, &new_folder) != 0)
    EndWithRuntimeError("cannot examine", DirectoryOf(again.path), errno);
  if (again.base != file.base || !SameFile(old_folder, new_folder)) CloseIfOpen(file.lock_fd);
  CloseIfOpen(file.fd);
  CloseIfOpen(file.dir_fd);
  file.path = again.path;
  file.base = again.base;
  file.dir_fd = std::exchange(again.dir_fd, -1);
  file.fd = std::exchange(again.fd, -1);
  file.status = again.status;
  SetLockNames(file);
  return true;
}

// Opens NAME.lock, creating it when missing. A new lock file gets the
// account file's owner and group where the process may give them, and no
// access the account file does not give: a process that could open it
// could hold it and make every run wait.
void OpenLockFile(AccountFileHandle& file) {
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
  if (file.lock_fd < 0) EndWithRuntimeError("cannot open the lock", file.lock_path, errno);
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

// Takes the lock file NAME.lock, then an flock on the account file itself,
// in one bounded wait. The lock file is what every writer of the account
// file takes; the flock on the file keeps runs of the tool apart even when
// someone removes the lock file while a run holds it. Both are checked to
// be still what their names stand for once taken. False when the file was
// removed meanwhile: there is no such file any more.
bool TakeLock(AccountFileHandle& file, const std::string& name) {
  SetLockNames(file);
  int reopened = 0;
  bool missing = false;
  WaitForLock([&](LockHolder& holder) {
    for (;;) {
      if (file.lock_fd < 0) OpenLockFile(file);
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
      if (!TryFlock(file.fd, file.path)) {
        // Only a run whose lock file was removed under it, or another
        // program, holds the file itself.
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
    }
  }, file.wait_milliseconds);
  return !missing;
}

// Removes what killed runs left beside the file: new-contents files whose
// run no longer exists. A folder that cannot be listed keeps them; they are
// in nobody's way.
void ClearLeftovers(const AccountFileHandle& file) {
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

// The names of the extended attributes of fd the process can see (the
// access control list among them); none where the file system has none.
std::vector<std::string> AttributeNames(int fd, const std::string& path) {
  for (;;) {
    const ssize_t size = system_calls.flistxattr(fd, nullptr, 0);
    if (size < 0 && errno == ENOTSUP) return {};
    if (size < 0) EndWithRuntimeError("cannot list the attributes of", path, errno);
    if (size == 0) return {};
    std::string names(static_cast<std::size_t>(size), '\0');
    const ssize_t got = system_calls.flistxattr(fd, names.data(), names.size());
    if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
    if (got < 0) EndWithRuntimeError("cannot list the attributes of", path, errno);
    std::vector<std::string> list;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const std::size_t end = names.find('\0', at);
      list.push_back(names.substr(at, end - at));
      at = end + 1;
    }
    return list;
  }
}

// The value of one attribute; nothing when it is gone.
std::optional<std::string> AttributeValue(int fd, const std::string& name, const std::string& path) {
  for (;;) {
    const ssize_t size = system_calls.fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0 && errno == ENODATA) return std::nullopt;
    if (size < 0) EndWithRuntimeError("cannot read the attribute " + name + " of", path, errno);
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = system_calls.fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0 && errno == ENODATA) return std::nullopt;
    if (got < 0) EndWithRuntimeError("cannot read the attribute " + name + " of", path, errno);
    value.resize(static_cast<std::size_t>(got));
    return value;
  }
}

// Makes the new file's extended attributes those of the file: the access
// control list ("system.posix_acl_access"), the user's own ("user.*") and
// whatever else the process can see. One the new file got from its folder's
// default list and the file lacks is removed.
void CopyAttributes(AccountFileHandle& file) {
  const std::vector<std::string> names = AttributeNames(file.fd, file.path);
  for (const std::string& name : AttributeNames(file.new_fd, file.new_path)) {
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    if (system_calls.fremovexattr(file.new_fd, name.c_str()) != 0 && errno != ENODATA)
      EndWithRuntimeError("cannot remove the attribute " + name + " from", file.new_path, errno);
  }
  for (const std::string& name : names) {
    const std::optional<std::string> value = AttributeValue(file.fd, name, file.path);
    if (!value || AttributeValue(file.new_fd, name, file.new_path) == value) continue;
    if (system_calls.fsetxattr(file.new_fd, name.c_str(), value->data(), value->size(), 0) != 0)
      EndWithRuntimeError("cannot give the attribute " + name + " of " + file.path + " to", file.new_path,
                   errno);
  }
}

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

}  // namespace

AccountFileHandle* LockAccountFile(const std::string& name, int wait_milliseconds) {
  // Released on every way out but the one that hands it over.
  std::unique_ptr<AccountFileHandle, void (*)(AccountFileHandle*)> file(new AccountFileHandle,
                                                                        UnlockAccountFile);
  file->wait_milliseconds = wait_milliseconds;
  if (!OpenNamedFile(*file, name) || !TakeLock(*file, name)) return nullptr;
  // What the commit compares against is the file as it is under the lock:
  // a writer that took the lock before this run may have changed it.
  if (system_calls.fstat(file->fd, &file->status) != 0)
    EndWithRuntimeError("cannot examine", file->path, errno);
  // Under the lock, what another run of ours left here is a leftover.
  ClearLeftovers(*file);
  system_calls.posix_fadvise(file->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return file.release();
}

std::size_t ReadAccountFile(AccountFileHandle& file, std::uint64_t offset, char* buffer,
                            std::size_t size) {
  for (;;) {
    const ssize_t got = system_calls.pread(file.fd, buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) EndWithRuntimeError("cannot read", file.path, errno);
  }
}

std::uint64_t AccountFileSize(const AccountFileHandle& file) {
  return static_cast<std::uint64_t>(file.status.st_size);
}

void BeginAccountFileReplacement(AccountFileHandle& file) {
  struct stat status;
  if (system_calls.fstat(file.fd, &status) != 0) EndWithRuntimeError("cannot examine", file.path, errno);
  // A rename would leave the other names holding the old contents.
  if (status.st_nlink > 1) EndWithRuntimeError("cannot replace a file with other hard links:", file.path, 0);
  // A rename needs only the folder's permission; the file's own, which
  // protects it, must allow the change too, as for a write in place.
  if (system_calls.faccessat(file.dir_fd, file.base.c_str(), W_OK,
                             AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    EndWithRuntimeError("cannot write", file.path, errno);
  // The replacement must keep the file's owner and group (the server may
  // read the file as its owner); said before anything is written.
  if (!MayGiveOwnerAndGroup(file, status)) {
    const passwd* owner = system_calls.getpwuid(status.st_uid);
    std::string advice = file.path;
    advice.append(": run as root or as the file's owner, e.g. with sudo -u ");
    // sudo takes "#number" for a user without a name.
    if (owner != nullptr)
      advice.append(owner->pw_name);
    else
      advice.append("#").append(std::to_string(status.st_uid));
    EndWithRuntimeError("cannot give a new file the owner and group of", advice, 0);
  }
  // The replacement gets the file's own permission bits at the commit.
  file.new_base = NewContentsName(file.base, static_cast<std::uint64_t>(system_calls.getpid()));
  file.new_path = JoinFolderPath(DirectoryOf(file.path), file.new_base);
  file.new_fd =
      system_calls.openat(file.dir_fd, file.new_base.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (file.new_fd < 0) EndWithRuntimeError("cannot create", file.new_path, errno);
  RegisterTemporaryFile(file.new_path);
  AccountFileHandle* const handle = &file;
  file.writer.emplace(
      [handle](std::string_view bytes) {
        if (const int error = WriteAllToDescriptor(handle->new_fd, bytes))
          EndWithRuntimeError("cannot write", handle->new_path, error);
      },
      [handle](std::uint64_t offset, char* buffer, std::size_t size) {
        return ReadAccountFile(*handle, offset, buffer, size);
      });
}

void WriteReplacement(AccountFileHandle& file, std::string_view bytes) {
  file.writer->Append(bytes);
}

void CopyToReplacement(AccountFileHandle& file, std::uint64_t offset, std::uint64_t length) {
  // The kernel copies whole pages at their places fast, and a piece that
  // starts inside a page of either file slower than the tool's own reads
  // and writes do (by half again on ext4): only a piece whose start lies
  // on a page boundary in both files is left to it.
  if (offset % kPageBytes != 0 || file.writer->Size() % kPageBytes != 0) {
    if (!file.writer->Copy(offset, length))
      EndWithRuntimeError("changed by another program during the run:", file.path, 0);
    return;
  }
  file.writer->Flush();
  off_t from = static_cast<off_t>(offset);
  while (length > 0) {
    const ssize_t copied = system_calls.copy_file_range(file.fd, &from, file.new_fd, nullptr,
                                                        static_cast<std::size_t>(length), 0);
    if (copied < 0) {
      if (errno == EINTR) continue;
      // Not every file system copies in the kernel.
      if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
        if (!file.writer->Copy(static_cast<std::uint64_t>(from), length))
          EndWithRuntimeError("changed by another program during the run:", file.path, 0);
        return;
      }
      EndWithRuntimeError("cannot write", file.new_path, errno);
    }
    if (copied == 0) EndWithRuntimeError("changed by another program during the run:", file.path, 0);
    length -= static_cast<std::uint64_t>(copied);
  }
}

void CommitAccountFileReplacement(AccountFileHandle& file) {
  file.writer->Flush();
  struct stat made;
  if (system_calls.fstat(file.new_fd, &made) != 0)
    EndWithRuntimeError("cannot examine", file.new_path, errno);
  if ((made.st_uid != file.status.st_uid || made.st_gid != file.status.st_gid) &&
      system_calls.fchown(file.new_fd, file.status.st_uid, file.status.st_gid) != 0)
    EndWithRuntimeError("cannot give the owner and group of " + file.path + " to", file.new_path, errno);
  CopyAttributes(file);
  // Last: fchown may clear the set-user-ID and set-group-ID bits, and an
  // access control list sets the permission bits its own way.
  if (system_calls.fchmod(file.new_fd, file.status.st_mode & 07777) != 0)
    EndWithRuntimeError("cannot set the permissions of", file.new_path, errno);
  if (system_calls.fsync(file.new_fd) != 0) EndWithRuntimeError("cannot flush", file.new_path, errno);
  const int closed = system_calls.close(file.new_fd);
  file.new_fd = -1;
  if (closed != 0) EndWithRuntimeError("cannot close", file.new_path, errno);
  // Opened before the rename, so that a folder that cannot be flushed stops
  // the run while the file is still the old one.
  const std::string directory = DirectoryOf(file.path);
  const int sync_fd = system_calls.openat(file.dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (sync_fd < 0) EndWithRuntimeError("cannot open the folder", directory, errno);

  // The file read must still be the one in place, unchanged: a program
  // that does not take the lock may have replaced it.
  struct stat current;
  const bool same = EntryStatus(file, current) && SameFile(current, file.status) &&
                    current.st_size == file.status.st_size &&
                    current.st_mtim.tv_sec == file.status.st_mtim.tv_sec &&
                    current.st_mtim.tv_nsec == file.status.st_mtim.tv_nsec;
  if (!same) EndWithRuntimeError("changed by another program during the run:", file.path, 0);

  if (system_calls.renameat(file.dir_fd, file.new_base.c_str(), file.dir_fd, file.base.c_str()) !=
      0)
    EndWithRuntimeError("cannot rename " + file.new_path + " to", file.path, errno);
  ForgetTemporaryFile();

  // The rename itself reaches the disk with the folder.
  if (system_calls.fsync(sync_fd) != 0)
    EndWithRuntimeError("cannot flush the directory", directory, errno);
  system_calls.close(sync_fd);
}

void UnlockAccountFile(AccountFileHandle* file) {
  if (file->new_fd >= 0) {
    system_calls.close(file->new_fd);
    system_calls.unlinkat(file->dir_fd, file->new_base.c_str(), 0);
    ForgetTemporaryFile();
  }
  CloseIfOpen(file->fd);
  CloseIfOpen(file->lock_fd);
  CloseIfOpen(file->dir_fd);
  delete file;
}
