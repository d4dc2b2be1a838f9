// The account file store: reads back, writes and deletes account sections of
// the INI account file, with the results of the Windows profile functions.
//
// Calling sequence: OpenAccountFile takes the file's lock (waiting up to 15
// seconds for another run to let go); ReadSectionLines, WriteKey and
// DeleteSection work on the file as it is plus the run's earlier writes;
// CloseAccountFile commits every change at once, atomically, and releases
// the lock. Until then the file on disk is untouched. Every failure of the
// system ends the process through the run-time error path (status 217) and
// leaves the file exactly as it was.
//
// The file is read once (in chunks: memory stays flat however large it is)
// and, when something changed, written once, beside it as a new-contents
// file of this run's own, then put in its place; the lock is NAME.lock. NAME
// is the real file when the name is a link. See platform/account_file.h.
#pragma once

#include <string>
#include <vector>

#include "platform/string_list.h"

struct AccountStore;

// Opens the store on the file name as given and takes its lock. Returns
// nullptr, having made nothing, when the name stands for no file (nothing
// there, a link to nothing, or a file removed before the lock was had).
// Ends the process when the lock is held by another run for more than 15
// seconds, or when the name stands for a directory, FIFO or device.
// A test run (test_run) creates, changes and removes nothing: no lock file
// is made, no leftover of a killed run removed.
AccountStore* OpenAccountFile(const std::string& file_name, bool test_run = false);

// Fills list, empty when passed, with one line key=value per distinct key
// name of the section whose value is non-empty, in file order. A missing
// section reads as nothing, and so does a UTF-16 file. Never fails
// for what the file holds.
void ReadSectionLines(AccountStore& store, const std::string& section,
                      StringList& list);

// The key holds the value afterwards: an existing key is replaced in place,
// a new key goes after the section's last key line, a missing section is
// created at the end of the file. A line break in the section, key or value
// would forge lines: it ends the process through the run-time error path.
void WriteKey(AccountStore& store, const std::string& section,
              const std::string& key, const std::string& value);

// Removes the section's header and all its lines, every copy of it. A
// section that does not exist is no failure.
void DeleteSection(AccountStore& store, const std::string& section);

// Finds every one of these sections in one pass over the file, so that
// reading them later scans nothing more: a run that works on many accounts
// reads the file once.
void PrepareSections(AccountStore& store, const std::vector<std::string>& sections);

// Releases the lock and frees the store without writing anything: the
// changes staged are dropped and the file stays as it was.
void ReleaseAccountFile(AccountStore* store);

// Ends a test run: makes every check CloseAccountFile would make before it
// writes, ending the process where it would, then releases the lock and
// frees the store, writing nothing.
void CheckAndReleaseAccountFile(AccountStore* store);

// Commits the changes made through the store, if any, as one atomic
// replacement of the file, then releases the lock and frees the store.
// When nothing changed, the file is not rewritten. Ends the process, the file
// untouched, when a change cannot be made safely: a UTF-16 file, a file with
// other hard links, a file the process may not write, a file whose access
// list or attributes cannot be carried over, a file that another program
// replaced meanwhile.
void CloseAccountFile(AccountStore* store);
