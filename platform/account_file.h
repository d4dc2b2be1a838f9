// The account file on disk: its lock, reading it, and replacing it whole in
// one atomic step.
//
// Calling sequence:
//   1. LockAccountFile: opens the file by the name as given, takes the
//      exclusive lock beside it (waiting for another run to let go).
//   2. ReadAccountFile, as often as needed.
//   3. To change the file: BeginAccountFileReplacement, then its new
//      contents in order through WriteReplacement and CopyToReplacement,
//      then CommitAccountFileReplacement. A test run, which changes
//      nothing, locks in AccountFileLockMode::kTestRun and calls
//      CheckAccountFileReplacement instead: it ends where the change would
//      be refused, and writes nothing.
//   4. UnlockAccountFile.
// A run that only reads the file opens it with OpenAccountFileForReading,
// reads it with ReadAccountFile and closes it with CloseAccountFile: the
// file is replaced whole in one step, so a reader sees one version of it.
// The real file is the one the name stands for once the system has followed
// any links in it, exactly as the system follows them for any program that
// opens the name (so the system's protections against links planted by
// other users apply); no link is ever followed by hand. Everything a run
// makes sits beside a file it opened. Files beside it, in its folder, for a
// real file NAME:
//   NAME.lock                 the lock; held from step 1 to step 4, never
//                             removed (the system drops the lock of a process
//                             that ends). Runs side by side take turns on it,
//                             and so must every other program that writes
//                             the account file. Made with the file's owner
//                             and group where the process may give them,
//                             and no access the file does not give; made
//                             only by a run that may replace the file (a
//                             test run, or a run that would be refused,
//                             holds the file itself without it). On POSIX,
//                             one that such a run may not open but may
//                             remove (another user's, left in a folder both
//                             may write) is removed and made again.
//   NAME.tarvex-new.<number>  the new contents, the number being the process
//                             number of the run that writes it, so that no
//                             run ever writes, renames or removes another's;
//                             flushed to disk and then put in place of NAME
//                             in one step. Leftovers of runs that were killed
//                             (no process of their number runs any more) are
//                             removed under the lock by the next run that
//                             may replace the file (not by a test run).
// A name whose new-contents name exceeds the system's limit on a file name
// cannot be changed. Every failure ends the process through the run-time
// error path, naming the call and the file; the account file is then
// exactly as it was and this run's new-contents file is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct AccountFileHandle;

// What a run means to do with the file it locks.
enum class AccountFileLockMode {
  // It may replace the file: makes NAME.lock when missing (where the
  // process may replace the file) and removes the leftovers of killed runs.
  kUpdate,
  // A test run: creates, changes and removes nothing. Takes NAME.lock only
  // where it exists (on POSIX, the flock on the file itself in any case),
  // and sweeps nothing.
  kTestRun,
};

// Opens the file the name stands for and takes its lock, waiting up to
// wait_milliseconds for another run to let go. Returns nullptr, having made
// nothing, when the name stands for no file: nothing is there, it is a link
// to nothing, or the file was removed before the lock was had. Before
// anything is created beside it, refuses (ends the process) a name that
// stands for anything but a regular file: a directory, a FIFO, a device.
// Takes NAME.lock, then also holds the opened file itself against other
// runs of the tool, in a way that keeps no reader out: a lock file removed
// as "stale" while a run holds it then lets no second run in. Once both are
// held, checks that the lock file is still the one named NAME.lock (someone
// may have removed it meanwhile: then takes the lock again) and that the
// real file's name in its folder still names the file opened (the run that
// held the lock may have replaced it meanwhile: then opens the name again);
// all within the one bounded wait. What the commit compares against is the
// file as it is once the lock is held. Ends the process when the lock cannot
// be had; where the system refused it for lack of rights, standard error
// says whom to run as.
AccountFileHandle* LockAccountFile(const std::string& name, int wait_milliseconds,
                                   AccountFileLockMode mode = AccountFileLockMode::kUpdate);

// Opens the file the name stands for only to read it, as any reader of the
// file would: takes no lock, waits for no run of the tool, and makes,
// changes and removes nothing, beside the file or in it. Returns nullptr
// when the name stands for no file (nothing there, a link to nothing). A
// name that stands for anything the update would refuse (a directory, a
// FIFO, a device; on Windows a link too) ends the process as the update
// does. Let go of through CloseAccountFile; the calls that replace the
// file are not for such a handle.
AccountFileHandle* OpenAccountFileForReading(const std::string& name);

// Closes a handle from OpenAccountFileForReading.
void CloseAccountFile(AccountFileHandle* file);

// Copies up to size bytes of the file, from offset, into buffer; returns how
// many, 0 at the end of the file.
std::size_t ReadAccountFile(AccountFileHandle& file, std::uint64_t offset, char* buffer,
                            std::size_t size);

// The file's size once the lock was had.
std::uint64_t AccountFileSize(const AccountFileHandle& file);

// Starts the new contents. Refuses (ends the process), the file untouched
// and nothing written beside it: a file with other hard links, which a
// replacement would split from them; a file this process may not write, as
// the system decides it for the process (a file protected against writing
// stays protected, although replacing it needs only the folder's
// permission; a process with the system's full rights keeps them); where
// the system lets it be told beforehand (POSIX), a file whose owner and
// group the process may not give a new file (the reason says to run as the
// superuser or as the file's owner; elsewhere the commit refuses it).
// Also refused before anything is written: a folder in which the process
// may not make the new contents or that it may not open to flush the
// rename. A refusal for lack of rights says on standard error whom to run
// as.
void BeginAccountFileReplacement(AccountFileHandle& file);

// Makes, writing nothing, every check that BeginAccountFileReplacement and
// CommitAccountFileReplacement make before they write, and ends the process
// where they would, with the same reason: the refusals above, attributes
// that cannot be read, a file changed by another program since the lock was
// had. Returns when the replacement would go ahead. For a test run, in
// place of steps 3.
void CheckAccountFileReplacement(AccountFileHandle& file);

// Appends bytes to the new contents.
void WriteReplacement(AccountFileHandle& file, std::string_view bytes);

// Appends the bytes [offset, offset + length) of the file as read.
void CopyToReplacement(AccountFileHandle& file, std::uint64_t offset, std::uint64_t length);

// Gives the new contents everything the system keeps about the file besides
// its bytes and times: its owner and group, its access rights (permission
// bits and access control list) and its other extended attributes, exactly
// (what the new file got from its folder and the file lacks is taken away).
// When any of them cannot be given, ends the process, the file untouched.
// Then flushes the new contents to disk; checks that the file is still the
// one read, unchanged (otherwise a program that does not take the lock
// changed it during the run: ends the process, the file untouched); puts
// the new contents in place of the file in one step; and flushes the
// folder, so that the change itself reaches the disk, in that order. A
// failure of that last flush ends the process too, with the file already
// replaced.
void CommitAccountFileReplacement(AccountFileHandle& file);

// Releases the lock and frees the handle (an uncommitted replacement is
// removed).
void UnlockAccountFile(AccountFileHandle* file);
