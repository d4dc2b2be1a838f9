// The account file on disk: its lock, reading it, and replacing it whole in
// one atomic step.
//
// Calling sequence:
//   1. LockAccountFile: finds the real file (a symbolic link is followed to
//      its target, or refused where the system's binding cannot follow it),
//      takes the exclusive lock (waiting for another run to let go), opens
//      the file.
//   2. ReadAccountFile, as often as needed.
//   3. To change the file: BeginAccountFileReplacement, then its new
//      contents in order through WriteReplacement and CopyToReplacement,
//      then CommitAccountFileReplacement.
//   4. UnlockAccountFile.
// Files beside the real account file NAME:
//   NAME.lock        the lock; held from step 1 to step 4, never removed
//                    (the system drops the lock of a process that ends)
//   NAME.tarvex-new  the new contents, flushed to disk and then put in place
//                    of NAME in one step; a leftover of a killed run is
//                    removed by the next
// Every failure ends the process through the run-time error path, naming
// the call and the file; the account file is then exactly as it was and no
// new-contents file is left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct AccountFileHandle;

// Takes the account file's lock, waiting up to wait_milliseconds for it. A
// missing file reads as empty and is created by the commit. Ends the process
// when the lock cannot be had or the name is not a regular file (a
// directory, a FIFO, a device).
AccountFileHandle* LockAccountFile(const std::string& name, int wait_milliseconds);

// Copies up to size bytes of the file, from offset, into buffer; returns how
// many, 0 at the end of the file.
std::size_t ReadAccountFile(AccountFileHandle& file, std::uint64_t offset, char* buffer,
                            std::size_t size);

// Starts the new contents. Refuses (ends the process) a file with other hard
// links, which a replacement would split from them.
void BeginAccountFileReplacement(AccountFileHandle& file);

// Appends bytes to the new contents.
void WriteReplacement(AccountFileHandle& file, std::string_view bytes);

// Appends the bytes [offset, offset + length) of the file as read.
void CopyToReplacement(AccountFileHandle& file, std::uint64_t offset, std::uint64_t length);

// Flushes the new contents to disk, gives them the file's owner and access
// rights as the system keeps them, and puts them in place of the file in one
// step that reaches the disk. Refuses when the file was replaced or resized
// by another program meanwhile.
void CommitAccountFileReplacement(AccountFileHandle& file);

// Releases the lock and frees the handle (an uncommitted replacement is
// dropped).
void UnlockAccountFile(AccountFileHandle* file);
