// The account file's handle on Windows, and the parts of its binding that
// the store's calls (platform/windows/account_file.cc) are made of: the
// checks before a replacement and the carrying over of what the system
// keeps about the file besides its bytes. For those files only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/account_file.h"
#include "platform/replacement_writer.h"

struct AccountFileHandle {
  std::string path;  // the account file's full path
  std::string folder;  // the folder that holds it, as SplitFolderPath gives it
  std::string base;    // its name in the folder
  std::string lock_path;
  std::string new_path;
  AccountFileLockMode mode = AccountFileLockMode::kUpdate;
  int wait_milliseconds = 0;
  // None for a test run, or a run that may not replace the file, that
  // found no lock file.
  HANDLE lock = INVALID_HANDLE_VALUE;
  HANDLE file = INVALID_HANDLE_VALUE;  // the account file; none when it did not exist
  bool existed = false;
  BY_HANDLE_FILE_INFORMATION status{};  // of file
  HANDLE new_file = INVALID_HANDLE_VALUE;  // the replacement being written
  std::optional<ReplacementWriter> writer;  // its contents, on their way to new_file
};

// platform/windows/replacement_checks.cc

// Refuses (ends the process), writing nothing, a replacement of the file
// that would be refused: other hard links, a read-only file, a file the
// process may not open for writing.
void RefuseReplacement(const AccountFileHandle& file);
// False when the file the path names now would be refused so; the lock
// file is then not made.
bool MayReplace(const AccountFileHandle& file);
// Opens whatever the path names, asking for no access, not following a
// link: INVALID_HANDLE_VALUE when nothing is there; any other failure ends
// the process.
HANDLE OpenProbe(const AccountFileHandle& file);

// platform/windows/leftovers.cc

// Removes what killed runs left beside the file: new-contents files whose
// run no longer exists. What cannot be listed or removed stays; it is in
// nobody's way.
void ClearLeftovers(const AccountFileHandle& file);

// platform/windows/file_security.cc

// Ends the process when the file's owner, group and access control list
// cannot be read.
void ReadSecurity(const AccountFileHandle& file);
// Gives the new contents the old file's attributes, owner, group and access
// control list; ends the process when one cannot be given.
void CarryOver(AccountFileHandle& file);
