// Who holds an flock, read from /proc/locks.
#include "platform/linux/lock_holder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/linux/system_calls.h"
#include "platform/parameters.h"
#include "platform/paths.h"

namespace {

// The whole text of a file the kernel makes up as it is read (its size is
// no guide), "" when it cannot be read.
std::string ReadKernelFile(const std::string& path) {
  const int fd = system_calls.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return "";
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got =
        system_calls.pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  system_calls.close(fd);
  return text;
}

// The short name of a process, "" when it cannot be read.
std::string CommandName(long pid) {
  std::istringstream comm(ReadKernelFile("/proc/" + std::to_string(pid) + "/comm"));
  std::string name;
  std::getline(comm, name);
  return name;
}

// The short name the kernel gives a process started from the executable: its
// file name, cut to 15 bytes.
std::string OwnCommandName() {
  const std::string& path = ExecutablePath();
  return path.substr(DirectoryPart(path).size(), 15);
}

}  // namespace

HolderProcess FlockHolder(int fd) {
  struct stat status {};
  if (system_calls.fstat(fd, &status) != 0) return {};
  char file[64];
  // The kernel writes the device's numbers in hexadecimal, the inode in
  // decimal: "1: FLOCK  ADVISORY  WRITE 1234 fe:00:404740 0 EOF".
  std::snprintf(file, sizeof file, "%02x:%02x:%llu", major(status.st_dev), minor(status.st_dev),
                static_cast<unsigned long long>(status.st_ino));
  std::istringstream locks(ReadKernelFile("/proc/locks"));
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, strength, access, id;
    long pid = 0;
    // A waiter's line reads "1: -> FLOCK ...": it holds nothing.
    if (!(fields >> number >> kind) || kind != "FLOCK") continue;
    if (!(fields >> strength >> access >> pid >> id) || id != file) continue;
    if (pid <= 0 || pid == system_calls.getpid()) continue;
    HolderProcess holder;
    holder.id = pid;
    holder.name = CommandName(pid);
    holder.tool_run = !holder.name.empty() && holder.name == OwnCommandName();
    return holder;
  }
  return {};
}
