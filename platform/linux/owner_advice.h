// Whom to run as, for a refusal for lack of rights on the account file, its
// folder, its lock or the log, on POSIX.
#pragma once

#include <string>

// "run as root or as the owner of PATH, e.g. with sudo -u NAME", PATH being
// path or, where this process cannot examine it, the nearest folder on its
// way that it can; said "the file's owner" when that is account_file. ""
// when this process runs as root or as that owner already, or none can be
// examined.
std::string RunAsOwnerAdvice(const std::string& path, const std::string& account_file = "");

// Ends the process through the run-time error path, naming what and path
// with the system's reason; a lack of rights (EACCES, EPERM) adds the
// advice above.
[[noreturn]] void EndWithAccessError(const std::string& what, const std::string& path,
                                     int error_number, const std::string& account_file = "");
