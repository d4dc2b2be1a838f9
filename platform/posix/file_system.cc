// Questions about names in the file system, on POSIX.
#include "platform/file_system.h"

#include <sys/stat.h>

bool FileExists(const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}
