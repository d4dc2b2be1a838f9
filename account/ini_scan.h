// Finds sections of the account file while its bytes stream past in chunks
// of any size, keeping only what an edit needs: where every copy of each
// section asked for lies, the bytes of its first copy, and a few facts about
// the whole file. Memory stays flat however long the file is (it grows only
// with the longest line and with the sections asked for). No system call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ByteRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// What a scan learns about the whole file.
struct IniFileFacts {
  std::uint64_t size = 0;
  // The file's own line break (its first one); CR LF when it has none.
  std::string line_end = "\r\n";
  // The file's last byte ends a line (false for an empty file).
  bool ends_with_break = false;
  // The file starts with a UTF-16 byte-order mark (FF FE or FE FF).
  bool utf16 = false;
};

// Every copy of one section. A copy runs from the start of its header line
// to the start of the next header line, or to the end of the file.
struct SectionCopies {
  std::string name;  // as asked for
  std::vector<ByteRange> copies;
  std::string first;  // the bytes of copies[0]; empty when there is none
};

class IniScanner {
 public:
  // Looks for the sections of these names (trimmed, distinct ignoring case).
  explicit IniScanner(const std::vector<std::string>& names);

  // Takes the next bytes of the file.
  void Feed(std::string_view chunk);
  // Ends the file; call once, after the last Feed.
  void Finish();

  const IniFileFacts& Facts() const { return facts_; }
  // One entry per name, in the order given.
  std::vector<SectionCopies>& Sections() { return sections_; }

 private:
  void EndLine(std::string_view content, std::string_view line_break);

  IniFileFacts facts_;
  std::vector<SectionCopies> sections_;
  bool seen_break_ = false;
  unsigned char head_[2] = {0, 0};
  std::size_t head_size_ = 0;
  std::uint64_t position_ = 0;  // start of the line being collected
  std::string partial_;         // the collected start of a line cut by a chunk's end
  bool pending_cr_ = false;     // partial_ ended at a CR that an LF may follow
  std::size_t open_ = kNone;    // the section whose copy is open
  bool capturing_ = false;      // the open copy is the first one
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
};
