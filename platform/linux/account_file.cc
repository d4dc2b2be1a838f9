// The account file on disk, on POSIX: an flock on a lock file beside it and
// on the file itself, and a replacement written beside it, given the file's
// owner, group, permission bits, access control list and extended
// attributes, flushed, and renamed over it; then the directory is flushed,
// so that the rename reaches the disk. Every name beside the file is reached
// through a descriptor of its folder, so that what a run checked is what it
// renames, even if the folder's path changes. The steps live beside this
// file: opening the named file (named_file.cc), the lock (lock_file.cc), the
// checks before a replacement (replacement_checks.cc) and the attributes
// (file_attributes.cc).
#include "platform/account_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/account_file_names.h"
#include "platform/held_account_file.h"
#include "platform/linux/account_file_handle.h"
#include "platform/linux/system_calls.h"
#include "platform/linux/write_all.h"
#include "platform/paths.h"
#include "platform/replacement_writer.h"
#include "platform/runtime_error.h"

namespace {

// The unit in which the kernel copies between files.
constexpr std::uint64_t kPageBytes = 4096;

// True when the file read is still the one in place, unchanged to the
// nanosecond: a program that does not take the lock may have replaced or
// changed it.
bool UnchangedSinceLocked(const AccountFileHandle& file) {
  struct stat current;
  return EntryStatus(file, current) && SameFile(current, file.status) &&
         current.st_size == file.status.st_size &&
         current.st_mtim.tv_sec == file.status.st_mtim.tv_sec &&
         current.st_mtim.tv_nsec == file.status.st_mtim.tv_nsec;
}

}  // namespace

AccountFileHandle* LockAccountFile(const std::string& name, int wait_milliseconds,
                                   AccountFileLockMode mode) {
  HeldAccountFile file = NewHeldAccountFile(wait_milliseconds, mode);
  if (!OpenNamedFile(*file, name) || !TakeLock(*file, name)) return nullptr;
  // What the commit compares against is the file as it is under the lock:
  // a writer that took the lock before this run may have changed it.
  if (system_calls.fstat(file->fd, &file->status) != 0)
    EndWithRuntimeError("cannot examine", file->path, errno);
  // Under the lock, what another run of ours left here is a leftover; a run
  // without the lock file (which may not replace the file) leaves them.
  if (mode == AccountFileLockMode::kUpdate && !file->without_lock_file) ClearLeftovers(*file);
  system_calls.posix_fadvise(file->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return file.release();
}

AccountFileHandle* OpenAccountFileForReading(const std::string& name) {
  HeldAccountFile file = NewHeldAccountFile(0, AccountFileLockMode::kTestRun);
  if (!OpenNamedFile(*file, name)) return nullptr;
  system_calls.posix_fadvise(file->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return file.release();
}

void CloseAccountFile(AccountFileHandle* file) { UnlockAccountFile(file); }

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

void CheckAccountFileReplacement(AccountFileHandle& file) {
  if (const std::optional<ReplacementRefusal> refusal = RefuseReplacement(file))
    EndWithRefusal(*refusal);
  ReadAttributes(file);
  if (!UnchangedSinceLocked(file))
    EndWithRuntimeError("changed by another program during the run:", file.path, 0);
}

void BeginAccountFileReplacement(AccountFileHandle& file) {
  if (const std::optional<ReplacementRefusal> refusal = RefuseReplacement(file))
    EndWithRefusal(*refusal);
  // The replacement gets the file's own permission bits at the commit.
  file.new_base = NewContentsName(file.base, static_cast<std::uint64_t>(system_calls.getpid()));
  file.new_path = JoinFolderPath(DirectoryOf(file.path), file.new_base);
  file.new_fd =
      system_calls.openat(file.dir_fd, file.new_base.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (file.new_fd < 0) EndWithRuntimeError("cannot create", file.new_path, errno);
  RegisterTemporaryFile(file.new_path);
  const int fd = file.new_fd;
  file.writer.emplace(AccountFileWriter(
      file, [fd](std::string_view bytes) { return WriteAllToDescriptor(fd, bytes); },
      file.new_path));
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

  if (!UnchangedSinceLocked(file))
    EndWithRuntimeError("changed by another program during the run:", file.path, 0);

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
