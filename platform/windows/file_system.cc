// Questions about names in the file system, on Windows. The system's own
// name handling reads more into a name than its bytes: "*" and "?" are
// wildcards to the directory search, a trailing blank or dot is dropped, and
// a ":" after the drive names a stream of another file. Each would let one
// name stand for a different file, so such a name never exists here.
#include "platform/file_system.h"

#include <windows.h>

#include <string_view>

#include "platform/runtime_error.h"
#include "platform/windows/owner_advice.h"
#include "platform/windows/system_calls.h"

namespace {

// True when the name's last part would reach a file of another name.
bool NameStandsForAnother(std::string_view name) {
  // A name opened past the system's rewriting: its own "?" is no wildcard.
  if (name.substr(0, 4) == "\\\\?\\") name.remove_prefix(4);
  if (name.find_first_of("*?") != std::string_view::npos) return true;
  std::string_view last = name.substr(name.find_last_of("\\/") + 1);
  // A drive letter and its colon at the very start are a directory part.
  if (last.data() == name.data() && last.size() >= 2 && last[1] == ':') last.remove_prefix(2);
  if (last.find(':') != std::string_view::npos) return true;
  return !last.empty() && (last.back() == ' ' || last.back() == '.');
}

}  // namespace

bool FileExists(const std::string& name) {
  if (name.empty() || NameStandsForAnother(name)) return false;
  const DWORD attributes = system_calls.GetFileAttributesA(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  const DWORD error = GetLastError();
  // Nothing of that name: the name, or a folder on its way, is not there (a
  // file standing where a folder is expected reads as a path not found, or
  // as an invalid folder name), or the name is one no file can have.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
      error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME)
    return false;
  EndWithRuntimeError("cannot examine", name, static_cast<int>(error),
                      error == ERROR_ACCESS_DENIED ? RunAsOwnerAdvice(name) : std::string());
}

bool FileSeemsThere(const std::string& name) {
  if (name.empty() || NameStandsForAnother(name)) return false;
  const DWORD attributes = system_calls.GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
