// The run log's file on POSIX: an exclusive flock on the file itself holds
// it against other runs; O_APPEND puts every write at the end.
#include "platform/log_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/posix/write_all.h"
#include "platform/runtime_error.h"

struct LogFileHandle {
  int Descriptor = -1;
  std::string Path;
};

namespace {

constexpr char kEndOfFileMark = 26;
constexpr off_t kMarkWindow = 128;

timespec MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

bool IsPast(const timespec& deadline) {
  const timespec now = MonotonicNow();
  return now.tv_sec > deadline.tv_sec ||
         (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

// Takes the exclusive hold on fd, polling while another open file holds it.
// False when the deadline passes first.
bool TakeHold(int fd, const std::string& path, const timespec& deadline) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) RuntimeError("cannot lock", path, errno);
    if (IsPast(deadline)) return false;
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
}

// True when fd is still the file that path names: a run that held the file
// may have removed or replaced it while this one waited.
bool StillNamedBy(int fd, const std::string& path) {
  struct stat open_file {};
  struct stat named_file {};
  return fstat(fd, &open_file) == 0 && stat(path.c_str(), &named_file) == 0 &&
         open_file.st_dev == named_file.st_dev && open_file.st_ino == named_file.st_ino;
}

// Cuts the file at the first byte 26 among its last 128 bytes, if any.
void CutAtEndOfFileMark(int fd, const std::string& path) {
  struct stat status {};
  if (fstat(fd, &status) != 0) RuntimeError("cannot examine", path, errno);
  const off_t start = std::max<off_t>(status.st_size - kMarkWindow, 0);
  char tail[kMarkWindow];
  std::size_t have = 0;
  while (have < static_cast<std::size_t>(status.st_size - start)) {
    const ssize_t got =
        pread(fd, tail + have, sizeof tail - have, start + static_cast<off_t>(have));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RuntimeError("cannot read", path, errno);
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  const char* mark = std::find(tail, tail + have, kEndOfFileMark);
  if (mark == tail + have) return;
  if (ftruncate(fd, start + (mark - tail)) != 0) RuntimeError("cannot cut", path, errno);
}

}  // namespace

LogFileHandle* OpenLogFile(const std::string& path) {
  timespec deadline = MonotonicNow();
  deadline.tv_sec += kLogFileWaitSeconds;
  for (;;) {
    const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EINTR) continue;
    if (fd < 0) RuntimeError("cannot open", path, errno);
    if (!TakeHold(fd, path, deadline)) {
      close(fd);
      RuntimeError("gave up waiting for another run to let go of", path, 0);
    }
    if (StillNamedBy(fd, path)) {
      CutAtEndOfFileMark(fd, path);
      return new LogFileHandle{fd, path};
    }
    close(fd);
    if (IsPast(deadline)) RuntimeError("gave up waiting for another run to let go of", path, 0);
  }
}

void AppendToLogFile(LogFileHandle& file, std::string_view bytes) {
  if (const int error = WriteAllToDescriptor(file.Descriptor, bytes))
    RuntimeError("cannot write to", file.Path, error);
}

void CloseLogFile(LogFileHandle* file) {
  if (file == nullptr) return;
  const int fd = file->Descriptor;
  const std::string path = std::move(file->Path);
  delete file;
  // Linux closes the descriptor even when close reports EINTR.
  if (close(fd) != 0 && errno != EINTR) RuntimeError("cannot close", path, errno);
}
