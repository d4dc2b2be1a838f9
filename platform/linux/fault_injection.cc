// The test seam on POSIX: the table's entries replaced by counting ones.
#include "platform/fault_injection_bookkeeping.h"

#include <errno.h>
#include <unistd.h>

#include <string_view>

#include "platform/linux/system_calls.h"

namespace {

// These are the descriptors opened through the counting table and not yet closed.
// InstallCountingCalls empties it, and the process-end entry closes whatever is left.
OpenFiles<int> files;  // opened through the table

// Counts the call; true when it is the one to fail (errno then set).
bool Fails(const char* name) {
  if (!CountCallThatFails(name)) return false;
  // Every injected failure reports EIO, so callers print "Input/output error".
  errno = EIO;
  return true;
}

// Only a successful open is recorded; -1 passes through untouched.
int Opened(int fd) {
  if (fd >= 0) {
    files.Opened(fd);
  }
  return fd;
}

// Changes only a successful result. Tick keeps the change within the second: tv_nsec 500 becomes
// 501, and 999'999'999 becomes 999'999'998.
void Shifted(int result, struct stat* status) {
  if (result != 0) return;
  switch (ModificationTimeShift()) {
    case TimeShift::None:
      return;
    case TimeShift::Second:
      status->st_mtim.tv_sec += 1;
      return;
    case TimeShift::Tick:
      // Within the second, so that only a comparison of the nanoseconds
      // sees it.
      status->st_mtim.tv_nsec += status->st_mtim.tv_nsec < 999'999'999 ? 1 : -1;
      return;
  }
}

// These are the real calls. Every counting entry forwards to them, and RestoreSystemCalls puts
// them back.
const PosixCalls& original = OriginalPosixCalls();

// The aggregate is filled by position, so the entries must follow the order of the PosixCalls
// fields. Most entries ask Fails first and never reach the system when it says so. getpid, geteuid
// and getegid are passed through uncounted.
const PosixCalls kCounting = {
    [](const char* path, int flags, mode_t mode) {
      return Fails("open") ? -1 : Opened(original.open(path, flags, mode));
    },
    [](int dir_fd, const char* name, int flags, mode_t mode) {
      return Fails("openat") ? -1 : Opened(original.openat(dir_fd, name, flags, mode));
    },
    [](int fd) {
      // When ForgetClosedAtEnd claims the descriptor, the close is neither counted nor made, and
      // it reports success.
      if (files.ForgetClosedAtEnd(fd)) return 0;
      // A close that fails has closed the descriptor all the same.
      const bool fails = Fails("close");
      // The record is dropped before the real close, so even an injected failure leaves no stale
      // record, just as the system has let the descriptor go.
      files.Closed(fd);
      const int result = original.close(fd);
      if (!fails) return result;
      // errno is set again because the real close may have overwritten the EIO that Fails set.
      errno = EIO;
      return -1;
    },
    [](int fd, struct stat* status) {
      // A failed stat-family call leaves status untouched. Only a real success can be shifted.
      if (Fails("fstat")) return -1;
      const int result = original.fstat(fd, status);
      Shifted(result, status);
      return result;
    },
    [](const char* path, struct stat* status) {
      if (Fails("stat")) return -1;
      const int result = original.stat(path, status);
      Shifted(result, status);
      return result;
    },
    [](int dir_fd, const char* name, struct stat* status, int flags) {
      if (Fails("fstatat")) return -1;
      const int result = original.fstatat(dir_fd, name, status, flags);
      Shifted(result, status);
      return result;
    },
    [](const char* path, char* target, std::size_t size) {
      return Fails("readlink") ? -1 : original.readlink(path, target, size);
    },
    [](const char* path, char* resolved) {
      return Fails("realpath") ? nullptr : original.realpath(path, resolved);
    },
    [](int fd, int operation) { return Fails("flock") ? -1 : original.flock(fd, operation); },
    [](pid_t process, int signal) { return Fails("kill") ? -1 : original.kill(process, signal); },
    original.getpid,
    original.geteuid,
    original.getegid,
    [](int size, gid_t* groups) {
      return Fails("getgroups") ? -1 : original.getgroups(size, groups);
    },
    [](uid_t user) { return Fails("getpwuid") ? nullptr : original.getpwuid(user); },
    [](int fd) {
      if (Fails("fdopendir")) return static_cast<DIR*>(nullptr);
      DIR* folder = original.fdopendir(fd);
      // The closedir entry does not touch files, so the record has to go here or it would outlive
      // the folder.
      if (folder != nullptr) files.Closed(fd);  // the folder's own now
      return folder;
    },
    [](DIR* folder) { return Fails("readdir") ? nullptr : original.readdir(folder); },
    [](DIR* folder) {
      // A closedir that fails has let go of the folder all the same.
      const bool fails = Fails("closedir");
      // This mirrors close: the real call is always made, and the injected failure is reported
      // afterwards.
      const int result = original.closedir(folder);
      if (!fails) return result;
      errno = EIO;
      return -1;
    },
    [](const char* path) { return Fails("unlink") ? -1 : original.unlink(path); },
    [](int dir_fd, const char* name, int flags) {
      return Fails("unlinkat") ? -1 : original.unlinkat(dir_fd, name, flags);
    },
    [](int fd, void* buffer, std::size_t size, off_t offset) {
      return Fails("pread") ? -1 : original.pread(fd, buffer, size, offset);
    },
    [](int fd, void* buffer, std::size_t size) {
      return Fails("read") ? -1 : original.read(fd, buffer, size);
    },
    [](int fd, const void* buffer, std::size_t size) -> ssize_t {
      // Output and errors are never counted or failed, and they never reach the real descriptors.
      // KeepOutput or KeepErrors takes the text, and the full size is reported, so one write
      // completes it.
      if (fd == STDOUT_FILENO || fd == STDERR_FILENO) {
        const std::string_view text(static_cast<const char*>(buffer), size);
        fd == STDOUT_FILENO ? KeepOutput(text) : KeepErrors(text);
        return static_cast<ssize_t>(size);
      }
      return Fails("write") ? -1 : original.write(fd, buffer, size);
    },
    [](int in, off_t* in_offset, int out, off_t* out_offset, std::size_t size, unsigned flags) {
      return Fails("copy_file_range")
                 ? -1
                 : original.copy_file_range(in, in_offset, out, out_offset, size, flags);
    },
    [](int fd, off_t offset, off_t size, int advice) {
      // posix_fadvise returns its error number instead of setting errno, so the injected failure
      // returns EIO itself.
      return Fails("posix_fadvise") ? EIO : original.posix_fadvise(fd, offset, size, advice);
    },
    [](int fd, char* names, std::size_t size) {
      return Fails("flistxattr") ? -1 : original.flistxattr(fd, names, size);
    },
    [](int fd, const char* name, void* value, std::size_t size) {
      return Fails("fgetxattr") ? -1 : original.fgetxattr(fd, name, value, size);
    },
    [](int fd, const char* name, const void* value, std::size_t size, int flags) {
      return Fails("fsetxattr") ? -1 : original.fsetxattr(fd, name, value, size, flags);
    },
    [](int fd, const char* name) {
      return Fails("fremovexattr") ? -1 : original.fremovexattr(fd, name);
    },
    [](int dir_fd, const char* name, int mode, int flags) {
      return Fails("faccessat") ? -1 : original.faccessat(dir_fd, name, mode, flags);
    },
    [](int fd, uid_t owner, gid_t group) {
      return Fails("fchown") ? -1 : original.fchown(fd, owner, group);
    },
    [](int fd, mode_t mode) { return Fails("fchmod") ? -1 : original.fchmod(fd, mode); },
    [](int fd) { return Fails("fsync") ? -1 : original.fsync(fd); },
    [](int fd, off_t size) { return Fails("ftruncate") ? -1 : original.ftruncate(fd, size); },
    [](int from_dir, const char* from, int to_dir, const char* to) {
      return Fails("renameat") ? -1 : original.renameat(from_dir, from, to_dir, to);
    },
    // What the system does at a process end, then the exception.
    [](int status) { files.EndProcess(status, [](int fd) { original.close(fd); }); },
};

}  // namespace

void InstallCountingCalls() {
  // files is emptied before the table is swapped in, so records from an earlier install do not
  // carry over.
  files = {};
  system_calls = kCounting;
}

// files is left as it is here; only the next install empties it.
void RestoreSystemCalls() { system_calls = original; }
