// The end-of-file mark of the run log: a byte 26 (Ctrl-Z) that editors on
// some systems still write at the end of a text file. Records appended after
// it would be hidden from programs that stop reading there, so a run cuts
// the log at the mark before it writes. Only the file's last bytes are
// searched: a mark further in is part of an older record. Calls nothing on
// the system; each system's log reads through the callback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// How many of the file's last bytes are searched.
inline constexpr std::size_t kEndOfFileMarkWindow = 128;

// Reads up to size bytes of the file from offset into buffer; returns how
// many, 0 at its end. Ends the process itself when the read fails.
using ReadAt = std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t size)>;

// The offset of the first byte 26 among the last kEndOfFileMarkWindow bytes
// of a file of file_size bytes, where the file is to be cut; nothing when
// there is none.
std::optional<std::uint64_t> EndOfFileMarkAt(std::uint64_t file_size, const ReadAt& read);
