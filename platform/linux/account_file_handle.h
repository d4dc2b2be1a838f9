// The account file's handle on POSIX, and the parts of its binding that the
// store's calls (platform/linux/account_file.cc) are made of: opening the
// file a name stands for, its lock, the checks before a replacement, and the
// copy of its extended attributes. For those files only.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/account_file.h"
#include "platform/replacement_writer.h"

struct AccountFileHandle {
  std::string path;       // the real account file, links followed: for messages
  std::string base;       // its name in its folder
  int dir_fd = -1;        // its folder (O_PATH)
  int fd = -1;            // the account file, for reading
  struct stat status {};  // of fd
  AccountFileLockMode mode = AccountFileLockMode::kUpdate;
  std::string lock_base;
  std::string lock_path;
  int lock_fd = -1;
  // Set when this run holds the file without NAME.lock: a test run, or a
  // run that may not replace the file, found none and made none.
  bool without_lock_file = false;
  int wait_milliseconds = 0;
  std::string new_base;
  std::string new_path;
  int new_fd = -1;        // the replacement being written
  std::optional<ReplacementWriter> writer;  // its contents, on their way to new_fd
};

// How often a run opens the name again when the file under it keeps
// changing between its opening and the lock.
inline constexpr int kOpenAttempts = 20;

// platform/linux/named_file.cc

// The folder that holds a path, for the calls that need one.
std::string DirectoryOf(const std::string& path);
bool SameFile(const struct stat& a, const struct stat& b);
void CloseIfOpen(int& fd);
// The folder's entry of the file's name, not followed; false when missing.
bool EntryStatus(const AccountFileHandle& file, struct stat& status);
// True when the folder's entry still names the file opened.
bool StillInPlace(const AccountFileHandle& file);
// Opens the file the name stands for, and its folder; false when there is
// no such file. Refuses (ends the process) anything but a regular file.
bool OpenNamedFile(AccountFileHandle& file, const std::string& name);
// Opens the name again for a file that was replaced while this run waited;
// false when the name stands for no file any more. The lock file is kept
// when the name still stands for a file of the same name in the same folder.
bool Reopen(AccountFileHandle& file, const std::string& name);

// platform/linux/lock_file.cc

// Takes NAME.lock (where there is one to take, or one may be made), then an
// flock on the account file itself, in one bounded wait. False when the
// file was removed meanwhile.
bool TakeLock(AccountFileHandle& file, const std::string& name);
// Removes what killed runs left beside the file.
void ClearLeftovers(const AccountFileHandle& file);

// platform/linux/replacement_checks.cc

// Why a replacement of the file would be refused: what, file and the
// system's error number, as the run-time error path prints them, and the
// advice to print after them ("" for none).
struct ReplacementRefusal {
  std::string what;
  std::string file;
  int error_number = 0;
  std::string advice;
};
// The first reason, if any, why this process may not replace the file,
// found without writing: other hard links, a file it may not write, an
// owner and group it may not give, a folder it may not write or open. A
// failure of the system (other than a refusal of rights) ends the process.
std::optional<ReplacementRefusal> RefuseReplacement(const AccountFileHandle& file);
// Ends the process through the run-time error path with the refusal.
[[noreturn]] void EndWithRefusal(const ReplacementRefusal& refusal);

// platform/linux/file_attributes.cc

// Ends the process when the file's extended attributes cannot all be read.
void ReadAttributes(const AccountFileHandle& file);
// Makes the new file's extended attributes those of the file: the access
// control list, the user's own and whatever else the process can see. One
// the new file got from its folder's default list and the file lacks is
// removed. Ends the process when one cannot be read, given or removed.
void CopyAttributes(AccountFileHandle& file);
