// The end-of-file mark of the run log; the same on every system.
#include "platform/end_of_file_mark.h"

#include <algorithm>

std::optional<std::uint64_t> EndOfFileMarkAt(std::uint64_t file_size, const ReadAt& read) {
  constexpr char kEndOfFileMark = 26;
  // At most 128 bytes are searched: a 200-byte file from offset 72, a 5-byte file from offset 0.
  const std::uint64_t start = file_size - std::min<std::uint64_t>(file_size, kEndOfFileMarkWindow);
  const std::size_t want = static_cast<std::size_t>(file_size - start);
  char tail[kEndOfFileMarkWindow];
  std::size_t have = 0;
  while (have < want) {
    const std::size_t got = read(start + have, tail + have, want - have);
    // A read of 0 means the file ended early; only the bytes read are searched.
    if (got == 0) break;
    have += got;
  }
  const char* mark = std::find(tail, tail + have, kEndOfFileMark);
  if (mark == tail + have) return std::nullopt;
  return start + static_cast<std::uint64_t>(mark - tail);
}
