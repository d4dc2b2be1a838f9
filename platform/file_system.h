// Questions about names in the file system.
#pragma once

#include <string>

// True when the name exists and is not a directory (a directory of that
// name does not count). Never fails: what cannot be examined does not exist.
bool FileExists(const std::string& name);
