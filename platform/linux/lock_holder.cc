// Who holds an flock, read from /proc/locks.
#include "platform/linux/lock_holder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The short name of a process, "" when it cannot be read.
std::string CommandName(long pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

std::string FlockHolder(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return "";
  char file[64];
  // The kernel writes the device's numbers in hexadecimal, the inode in
  // decimal: "1: FLOCK  ADVISORY  WRITE 1234 fe:00:404740 0 EOF".
  std::snprintf(file, sizeof file, "%02x:%02x:%llu", major(status.st_dev), minor(status.st_dev),
                static_cast<unsigned long long>(status.st_ino));
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, strength, access, id;
    long pid = 0;
    // A waiter's line reads "1: -> FLOCK ...": it holds nothing.
    if (!(fields >> number >> kind) || kind != "FLOCK") continue;
    if (!(fields >> strength >> access >> pid >> id) || id != file) continue;
    if (pid <= 0 || pid == getpid()) continue;
    const std::string name = CommandName(pid);
    return "process " + std::to_string(pid) + (name.empty() ? "" : " (" + name + ")");
  }
  return "";
}
