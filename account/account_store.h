// The account file store: reads back, writes and deletes account sections of
// the INI account file, with the results of the Windows profile functions.
//
// Calling sequence:
//   1. HoldAccountFileForUpdate takes the file's lock (waiting up to 15
//      seconds for another run to let go).
//   2. ReadSectionLines, WriteKey(s) and DeleteSection work on the file as
//      it stands after the run's earlier changes, each exactly as if those
//      had been written to the disk before it.
//   3. CommitAccountFile puts every change in place at once, atomically, and
//      releases the lock; or RollBackAccountFile drops them and releases it.
// Until the commit the file on disk is untouched. Every failure of the
// system ends the process through the run-time error path (status 217) and
// leaves the file exactly as it was.
//
// The file is read once (in chunks: memory stays flat however large it is)
// and, when something changed, written once, beside it as a new-contents
// file of this run's own, then put in its place; the lock is NAME.lock. NAME
// is the real file when the name is a link. See platform/account_file.h.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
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
AccountStore* HoldAccountFileForUpdate(const std::string& file_name, bool test_run = false);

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

// WriteKey for each key in turn, in one step: time linear in their number.
void WriteKeys(AccountStore& store, const std::string& section,
               const std::vector<std::pair<std::string, std::string>>& keys);

// Removes the section's header and all its lines, every copy of it. A
// section that does not exist is no failure.
void DeleteSection(AccountStore& store, const std::string& section);

// Finds every one of these sections in one pass over the file, so that
// reading them later scans nothing more: a run that works on many accounts
// reads the file once.
void PrepareSections(AccountStore& store, const std::vector<std::string>& sections);
// The same for the count sections that section_at names, one at a time.
void PrepareSections(AccountStore& store, std::size_t count,
                     const std::function<std::string(std::size_t)>& section_at);

// Releases the lock and frees the store without writing anything: the
// changes made are dropped and the file stays as it was.
void RollBackAccountFile(AccountStore* store);

// Commits the changes made through the store as one atomic replacement of
// the file, then releases the lock and frees the store. When they leave
// every byte as it was, nothing is written: the file keeps its identity and
// times. Ends the process, the file untouched, when a change cannot be made
// safely: a UTF-16 file, a file with other hard links, a file the process
// may not write, a file whose access list or attributes cannot be carried
// over, a file that another program replaced meanwhile.
void CommitAccountFile(AccountStore* store);

// What a test run does in place of the commit: when the changes would
// write the file, makes every check the commit makes before it writes (and
// ends the process as the commit would); then rolls back.
void CheckCommitAndRollBack(AccountStore* store);
