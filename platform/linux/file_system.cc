// Questions about names in the file system, on POSIX.
#include "platform/file_system.h"

#include <errno.h>
#include <sys/stat.h>

#include "platform/linux/owner_advice.h"
#include "platform/linux/system_calls.h"
#include "platform/runtime_error.h"

bool FileExists(const std::string& name) {
  struct stat status;
  if (system_calls.stat(name.c_str(), &status) == 0) return !S_ISDIR(status.st_mode);
  // ENOTDIR: a file stands where the name needs a folder.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  EndWithAccessError("cannot examine", name, errno, name);
}

bool FileSeemsThere(const std::string& name) {
  struct stat status;
  return system_calls.stat(name.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}
