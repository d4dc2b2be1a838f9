// Questions about names in the file system.
#pragma once

#include <string>

// Whether a file of that name is there. True when the name names something
// that is not a directory. False when nothing of that name exists: neither
// the name nor some folder on its way is there (a file standing where a
// folder is expected counts as a missing folder), or the name is a
// directory. Any other failure to examine the name (a folder the process
// may not search, a loop of links, a name too long, an error of the disk)
// ends the process through the run-time error path, with the system's
// reason (and, for a lack of rights on POSIX, whom to run as).
bool FileExists(const std::string& name);

// Whether a file (not a directory) of that name is there, as far as the
// system tells without failing: any failure to examine it reads as no, and
// nothing ends the process. For advice only; the run's own test is
// FileExists.
bool FileSeemsThere(const std::string& name);
