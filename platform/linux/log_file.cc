// The run log's file on POSIX: an exclusive flock on the file itself holds
// it against other runs; O_APPEND puts every write at the end.
#include "platform/log_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "platform/end_of_file_mark.h"
#include "platform/lock_wait.h"
#include "platform/linux/flock.h"
#include "platform/linux/lock_holder.h"
#include "platform/linux/owner_advice.h"
#include "platform/linux/system_calls.h"
#include "platform/linux/write_all.h"
#include "platform/log_file_system.h"
#include "platform/runtime_error.h"

struct LogFileHandle {
  int Descriptor = -1;
  std::string Path;
};

namespace {

// True when fd is still the file that path names: a run that held the file
// may have removed or replaced it while this one waited.
bool StillNamedBy(int fd, const std::string& path) {
  struct stat open_file {};
  struct stat named_file {};
  return system_calls.fstat(fd, &open_file) == 0 &&
         system_calls.stat(path.c_str(), &named_file) == 0 &&
         open_file.st_dev == named_file.st_dev && open_file.st_ino == named_file.st_ino;
}

// Cuts the file at its end-of-file mark, if any.
void CutAtEndOfFileMark(int fd, const std::string& path) {
  struct stat status {};
  if (system_calls.fstat(fd, &status) != 0) EndWithRuntimeError("cannot examine", path, errno);
  const std::optional<std::uint64_t> mark = EndOfFileMarkAt(
      static_cast<std::uint64_t>(status.st_size),
      [fd, &path](std::uint64_t offset, char* buffer, std::size_t size) {
        for (;;) {
          const ssize_t got = system_calls.pread(fd, buffer, size, static_cast<off_t>(offset));
          if (got >= 0) return static_cast<std::size_t>(got);
          if (errno != EINTR) EndWithRuntimeError("cannot read", path, errno);
        }
      });
  if (mark && system_calls.ftruncate(fd, static_cast<off_t>(*mark)) != 0)
    EndWithRuntimeError("cannot cut", path, errno);
}

}  // namespace

LogFileHandle* OpenLogFile(const std::string& path, int wait_milliseconds) {
  int fd = -1;
  WaitForLock([&](LockHolder& holder) {
    holder = {path, false, [&fd] { return fd < 0 ? HolderProcess{} : FlockHolder(fd); }};
    if (fd < 0) {
      // Without blocking: opening a FIFO could wait for a reader forever.
      // A new log gives others no access: a process that could open it
      // could hold it and make every run wait.
      do
        fd = system_calls.open(
            path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0660);
      while (fd < 0 && errno == EINTR);
      // A lease held by another process: wait as for a lock.
      if (fd < 0 && errno == EWOULDBLOCK) return false;
      // A log another user made, which this one may not write, says whom
      // to run as.
      if (fd < 0) EndWithAccessError("cannot open", path, errno);
      struct stat status {};
      if (system_calls.fstat(fd, &status) != 0) EndWithRuntimeError("cannot examine", path, errno);
      // Records written to anything else would be lost or could block.
      if (!S_ISREG(status.st_mode)) EndWithRuntimeError("not a regular file:", path, 0);
    }
    if (!TryFlock(fd, path)) return false;
    if (StillNamedBy(fd, path)) return true;
    // The run that held it removed or replaced it: open the name again.
    system_calls.close(fd);
    fd = -1;
    return false;
  }, wait_milliseconds);
  CutAtEndOfFileMark(fd, path);
  return HoldLogFile(new LogFileHandle{fd, path});
}

const std::string& LogFilePath(const LogFileHandle& file) { return file.Path; }

int WriteLogBytes(LogFileHandle& file, std::string_view bytes) {
  return WriteAllToDescriptor(file.Descriptor, bytes);
}

int ReleaseLogFile(LogFileHandle* file) {
  const int fd = file->Descriptor;
  delete file;
  // Linux closes the descriptor even when close reports EINTR.
  return system_calls.close(fd) != 0 && errno != EINTR ? errno : 0;
}
