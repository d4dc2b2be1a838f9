// The new contents of the account file on their way to disk: new text
// gathered into batches before it is written, and pieces of the old file
// copied through a buffer, in the order given. Calls nothing on the system:
// each system's store gives its own write and read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class ReplacementWriter {
 public:
  // How many bytes a batch gathers.
  static constexpr std::size_t kBatch = 64 * 1024;
  // How many bytes a copy reads and writes at a time: a larger buffer
  // halves the calls and the cost per byte of a large copy.
  static constexpr std::size_t kCopyBlock = 256 * 1024;

  // Writes all the bytes to the new contents, or ends the process.
  using Write = std::function<void(std::string_view bytes)>;
  // Reads up to size bytes of the old file from offset into buffer; returns
  // how many, 0 at its end. Ends the process itself when the read fails.
  using Read = std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t size)>;

  ReplacementWriter(Write write, Read read);

  // Appends bytes: a batch's worth or more is written at once (after what is
  // gathered); less is gathered until a batch is full, or Flush.
  void Append(std::string_view bytes);

  // Writes what is gathered.
  void Flush();

  // How many bytes the new contents hold so far, gathered ones included.
  std::uint64_t Size() const { return written_ + pending_.size(); }

  // Appends the bytes [offset, offset + length) of the old file, read
  // through the buffer (what is gathered is written first). False when the
  // old file ends before: it changed since it was read.
  bool Copy(std::uint64_t offset, std::uint64_t length);

 private:
  Write write_;
  Read read_;
  std::string pending_;
  std::uint64_t written_ = 0;  // bytes handed to write_
  std::string copy_buffer_;    // made at the first copy
};

struct AccountFileHandle;

// The writer of the account file's new contents, reading the old file
// through ReadAccountFile: write puts bytes on the system and returns 0 or
// the system's error number, a failure ending the process through the
// run-time error path ("cannot write" and path). For each system's store.
ReplacementWriter AccountFileWriter(AccountFileHandle& file,
                                    std::function<int(std::string_view bytes)> write,
                                    std::string path);
