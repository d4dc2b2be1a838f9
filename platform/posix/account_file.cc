// The account file on disk, on POSIX: an flock on a lock file beside it,
// and a replacement written beside it, flushed, given the file's owner,
// group and permission bits, and renamed over it; then the directory is
// flushed, so that the rename reaches the disk.
#include "platform/account_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/lock_wait.h"
#include "platform/posix/write_all.h"
#include "platform/runtime_error.h"


struct AccountFileHandle {
  std::string path;      // the real account file, links followed
  std::string lock_path;
  std::string new_path;
  int lock_fd = -1;
  int fd = -1;           // the account file; -1 when it did not exist
  struct stat status {};  // of fd
  int new_fd = -1;       // the replacement being written
  std::string pending;   // bytes for new_fd not written yet
};

namespace {

constexpr std::size_t kWriteBatch = 64 * 1024;

// The directory part of a path, for the calls that need one.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that name stands for once symbolic links are followed; a link
// that points at nothing yet gives the name its target will have.
std::string RealFile(const std::string& name) {
  if (char* real = realpath(name.c_str(), nullptr)) {
    std::string path(real);
    free(real);
    return path;
  }
  if (errno != ENOENT) RuntimeError("cannot resolve", name, errno);
  std::string path = name;
  for (int links = 0; links < 40; ++links) {
    char target[PATH_MAX];
    const ssize_t size = readlink(path.c_str(), target, sizeof target);
    if (size < 0) {
      if (errno == EINVAL || errno == ENOENT) return path;  // not a link, or missing
      RuntimeError("cannot resolve", path, errno);
    }
    const std::string next(target, static_cast<std::size_t>(size));
    path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
  }
  RuntimeError("cannot resolve", name, ELOOP);
}

void FlushPending(AccountFileHandle& file) {
  if (const int error = WriteAllToDescriptor(file.new_fd, file.pending))
    RuntimeError("cannot write", file.new_path, error);
  file.pending.clear();
}

void TakeLock(AccountFileHandle& file, int wait_milliseconds) {
  file.lock_fd = open(file.lock_path.c_str(),
                      O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
  if (file.lock_fd < 0) RuntimeError("cannot open the lock", file.lock_path, errno);
  WaitForLock(file.lock_path, [&file] {
    for (;;) {
      if (flock(file.lock_fd, LOCK_EX | LOCK_NB) == 0) return true;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) RuntimeError("cannot lock", file.lock_path, errno);
      return false;
    }
  }, wait_milliseconds);
}

// Copies [offset, offset + length) of the file with read and write.
void CopyByHand(AccountFileHandle& file, off_t offset, std::uint64_t length) {
  std::string buffer(kWriteBatch, '\0');
  while (length > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
    const std::size_t got = ReadAccountFile(file, static_cast<std::uint64_t>(offset), buffer.data(), want);
    if (got == 0) RuntimeError("changed by another program during the run:", file.path, 0);
    if (const int error = WriteAllToDescriptor(file.new_fd, std::string_view(buffer.data(), got)))
      RuntimeError("cannot write", file.new_path, error);
    offset += static_cast<off_t>(got);
    length -= got;
  }
}

}  // namespace

AccountFileHandle* LockAccountFile(const std::string& name, int wait_milliseconds) {
  auto* file = new AccountFileHandle;
  file->path = RealFile(name);
  file->lock_path = file->path + ".lock";
  file->new_path = file->path + ".tarvex-new";
  TakeLock(*file, wait_milliseconds);
  // Under the lock the name is ours: what is there was left by a killed run.
  // Should it stay, creating the new contents fails and says so.
  unlink(file->new_path.c_str());

  // Look before opening: opening a FIFO or a device can block or act.
  struct stat status;
  if (stat(file->path.c_str(), &status) != 0) {
    if (errno == ENOENT) return file;
    RuntimeError("cannot examine", file->path, errno);
  }
  if (!S_ISREG(status.st_mode)) RuntimeError("not a regular file:", file->path, 0);
  file->fd = open(file->path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (file->fd < 0) {
    if (errno == ENOENT) return file;
    RuntimeError("cannot open", file->path, errno);
  }
  if (fstat(file->fd, &file->status) != 0) RuntimeError("cannot examine", file->path, errno);
  if (!S_ISREG(file->status.st_mode)) RuntimeError("not a regular file:", file->path, 0);
  posix_fadvise(file->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return file;
}

std::size_t ReadAccountFile(AccountFileHandle& file, std::uint64_t offset, char* buffer,
                            std::size_t size) {
  if (file.fd < 0) return 0;
  for (;;) {
    const ssize_t got = pread(file.fd, buffer, size, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) RuntimeError("cannot read", file.path, errno);
  }
}

void BeginAccountFileReplacement(AccountFileHandle& file) {
  if (file.fd >= 0) {
    struct stat status;
    if (fstat(file.fd, &status) != 0) RuntimeError("cannot examine", file.path, errno);
    // A rename would leave the other names holding the old contents.
    if (status.st_nlink > 1) RuntimeError("cannot replace a file with other hard links:", file.path, 0);
  }
  // A new file gets the permission bits the process would give any file.
  const mode_t mode = file.fd >= 0 ? 0600 : 0666;
  file.new_fd = open(file.new_path.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, mode);
  if (file.new_fd < 0) RuntimeError("cannot create", file.new_path, errno);
  RegisterTemporaryFile(file.new_path);
  file.pending.reserve(kWriteBatch);
}

void WriteReplacement(AccountFileHandle& file, std::string_view bytes) {
  file.pending.append(bytes);
  if (file.pending.size() >= kWriteBatch) FlushPending(file);
}

void CopyToReplacement(AccountFileHandle& file, std::uint64_t offset, std::uint64_t length) {
  FlushPending(file);
  off_t from = static_cast<off_t>(offset);
  while (length > 0) {
    const ssize_t copied = copy_file_range(file.fd, &from, file.new_fd, nullptr,
                                           static_cast<std::size_t>(length), 0);
    if (copied < 0) {
      if (errno == EINTR) continue;
      // Not every file system copies in the kernel.
      if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
        CopyByHand(file, from, length);
        return;
      }
      RuntimeError("cannot write", file.new_path, errno);
    }
    if (copied == 0) RuntimeError("changed by another program during the run:", file.path, 0);
    length -= static_cast<std::uint64_t>(copied);
  }
}

void CommitAccountFileReplacement(AccountFileHandle& file) {
  FlushPending(file);
  if (file.fd >= 0) {
    struct stat made;
    if (fstat(file.new_fd, &made) != 0) RuntimeError("cannot examine", file.new_path, errno);
    if ((made.st_uid != file.status.st_uid || made.st_gid != file.status.st_gid) &&
        fchown(file.new_fd, file.status.st_uid, file.status.st_gid) != 0)
      RuntimeError("cannot give the owner and group of " + file.path + " to", file.new_path, errno);
    // After fchown, which may clear the set-user-ID and set-group-ID bits.
    if (fchmod(file.new_fd, file.status.st_mode & 07777) != 0)
      RuntimeError("cannot set the permissions of", file.new_path, errno);
  }
  if (fsync(file.new_fd) != 0) RuntimeError("cannot flush", file.new_path, errno);
  const int closed = close(file.new_fd);
  file.new_fd = -1;
  if (closed != 0) RuntimeError("cannot close", file.new_path, errno);

  // The file read must still be the one in place, unchanged.
  struct stat current;
  const bool present = stat(file.path.c_str(), &current) == 0;
  if (!present && errno != ENOENT) RuntimeError("cannot examine", file.path, errno);
  const bool same = file.fd >= 0 ? present && current.st_dev == file.status.st_dev &&
                                       current.st_ino == file.status.st_ino &&
                                       current.st_size == file.status.st_size &&
                                       current.st_mtim.tv_sec == file.status.st_mtim.tv_sec &&
                                       current.st_mtim.tv_nsec == file.status.st_mtim.tv_nsec
                                 : !present;
  if (!same) RuntimeError("changed by another program during the run:", file.path, 0);

  if (rename(file.new_path.c_str(), file.path.c_str()) != 0)
    RuntimeError("cannot rename " + file.new_path + " to", file.path, errno);
  ForgetTemporaryFile();

  // The rename itself reaches the disk with the directory.
  const std::string directory = DirectoryOf(file.path);
  const int dir_fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) RuntimeError("cannot open the directory", directory, errno);
  if (fsync(dir_fd) != 0) RuntimeError("cannot flush the directory", directory, errno);
  close(dir_fd);
}

void UnlockAccountFile(AccountFileHandle* file) {
  if (file->new_fd >= 0) {
    close(file->new_fd);
    unlink(file->new_path.c_str());
    ForgetTemporaryFile();
  }
  if (file->fd >= 0) close(file->fd);
  close(file->lock_fd);
  delete file;
}
