// The new contents of the account file on their way to disk; the same on
// every system.
#include "platform/replacement_writer.h"

#include <algorithm>
#include <utility>

#include "platform/account_file.h"
#include "platform/runtime_error.h"

ReplacementWriter::ReplacementWriter(Write write, Read read)
    : write_(std::move(write)), read_(std::move(read)) {
  // Reserving a batch up front lets pending_ fill most of its first batch without reallocating.
  pending_.reserve(kBatch);
}

void ReplacementWriter::Append(std::string_view bytes) {
  // A batch's worth or more goes out as it is, after what is gathered.
  if (bytes.size() >= kBatch) {
    Flush();
    write_(bytes);
    written_ += bytes.size();
    return;
  }
  pending_.append(bytes);
  // A batch can exceed kBatch. With 1,000-byte pieces, 65 gather 65,000 bytes, below 65,536, so
  // the 66th makes one write of 66,000.
  if (pending_.size() >= kBatch) Flush();
}

void ReplacementWriter::Flush() {
  if (pending_.empty()) return;
  write_(pending_);
  written_ += pending_.size();
  pending_.clear();
}

bool ReplacementWriter::Copy(std::uint64_t offset, std::uint64_t length) {
  // Flushing first puts the copied piece after all text appended before it.
  Flush();
  // The buffer is made at the first copy that has bytes to move, then kept for later copies.
  if (length > 0 && copy_buffer_.empty()) copy_buffer_.resize(kCopyBlock);
  while (length > 0) {
    // The cast cannot lose bytes, since want is at most kCopyBlock. For example, 300 KiB is read
    // as 256 KiB and then 44 KiB, or in more pieces when reads come back short.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(length, kCopyBlock));
    const std::size_t got = read_(offset, copy_buffer_.data(), want);
    // Bytes copied before the old file ran out are already written and counted in written_.
    if (got == 0) return false;
    write_(std::string_view(copy_buffer_.data(), got));
    written_ += got;
    offset += got;
    length -= got;
  }
  return true;
}

ReplacementWriter AccountFileWriter(AccountFileHandle& file,
                                    std::function<int(std::string_view bytes)> write,
                                    std::string path) {
  return ReplacementWriter(
      [write = std::move(write), path = std::move(path)](std::string_view bytes) {
        if (const int error = write(bytes)) EndWithRuntimeError("cannot write", path, error);
      },
      [&file](std::uint64_t offset, char* buffer, std::size_t size) {
        return ReadAccountFile(file, offset, buffer, size);
      });
}
