// Opening the file a name stands for, on POSIX: the system follows the links
// in the name itself, and the run checks that the folder's entry still names
// the file it opened.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/linux/account_file_handle.h"
#include "platform/linux/owner_advice.h"
#include "platform/linux/system_calls.h"
#include "platform/paths.h"
#include "platform/runtime_error.h"

std::string DirectoryOf(const std::string& path) { return SplitFolderPath(path).Folder; }

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) system_calls.close(fd);
  fd = -1;
}

namespace {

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
  if (file.dir_fd < 0) EndWithAccessError("cannot open the folder", directory, errno, file.path);
}

}  // namespace

bool EntryStatus(const AccountFileHandle& file, struct stat& status) {
  if (system_calls.fstatat(file.dir_fd, file.base.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
    return true;
  if (errno != ENOENT) EndWithAccessError("cannot examine", file.path, errno, file.path);
  return false;
}

bool StillInPlace(const AccountFileHandle& file) {
  struct stat entry;
  return EntryStatus(file, entry) && SameFile(entry, file.status);
}

namespace {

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
    EndWithAccessError("cannot open", name, errno, name);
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
    if (file.fd < 0 && errno != ENOENT && errno != ELOOP)
      EndWithAccessError("cannot open", file.path, errno, file.path);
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

}  // namespace

bool OpenNamedFile(AccountFileHandle& file, const std::string& name) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    const Opened opened = TryOpenNamedFile(file, name);
    if (opened != Opened::kChanged) return opened == Opened::kFile;
  }
  EndWithRuntimeError("changed by another program while being opened:", name, 0);
}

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
  return true;
}
