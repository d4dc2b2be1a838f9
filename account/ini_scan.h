// Finds sections of the account file while its bytes stream past in chunks
// of any size, keeping only what an edit needs: where every copy of each
// section asked for lies, and a few facts about the whole file. Memory stays
// flat however long the file is (it grows only with the longest header line
// and with the sections asked for). No system call.
//
// The names looked for, and the lists of copies found, are the caller's
// own records, reached by index: a scan for a great many sections keeps no
// second record of each, only its table of names (8 bytes a slot).
//
// Only header lines matter, so the scan jumps from one "[" to the next and
// looks at the few bytes around each; the other lines are never walked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ByteRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// The copies of one section, in the file's order. Nearly every section has
// at most one, and a batch may look for a great many: the first is held in
// place, and a list on the heap is made only for a second.
class ByteRanges {
 public:
  ByteRanges() = default;
  ByteRanges(ByteRanges&&) noexcept = default;
  ByteRanges& operator=(ByteRanges&&) noexcept = default;

  bool empty() const { return size() == 0; }
  std::size_t size() const { return more_ ? more_->size() : (HasFirst() ? 1 : 0); }
  const ByteRange* begin() const { return more_ ? more_->data() : &first_; }
  const ByteRange* end() const { return begin() + size(); }
  const ByteRange& operator[](std::size_t i) const { return begin()[i]; }
  const ByteRange& front() const { return *begin(); }
  const ByteRange& back() const { return end()[-1]; }
  ByteRange& back() { return more_ ? more_->back() : first_; }
  void push_back(const ByteRange& range) {
    if (!HasFirst()) {
      first_ = range;
      return;
    }
    if (!more_) more_ = std::make_unique<std::vector<ByteRange>>(1, first_);
    more_->push_back(range);
  }

 private:
  // No copy ends before it starts: such a range marks none held.
  bool HasFirst() const { return first_.end >= first_.start; }
  ByteRange first_{1, 0};
  std::unique_ptr<std::vector<ByteRange>> more_;
};

// What a scan learns about the whole file.
struct IniFileFacts {
  std::uint64_t size = 0;
  // The line break of the lines a write adds: LF when every line break of
  // the file is a lone LF, otherwise CR LF (as Windows writes them; a lone
  // CR is never written).
  std::string line_end = "\r\n";
  // The file's last byte ends a line (false for an empty file).
  bool ends_with_break = false;
  // The file is UTF-16, as its first bytes tell (see LooksLikeUtf16).
  bool utf16 = false;
  // Where the first CR and the first LF of the file lie, when the scan saw
  // one (a scan that stops early may not have seen an LF).
  std::optional<std::uint64_t> first_cr;
  std::optional<std::uint64_t> first_lf;
};

// The name of the section looked for at an index.
using SectionNameAt = std::function<std::string_view(std::size_t)>;
// The list of copies found of the section at an index, empty when the scan
// begins. A copy runs from the start of its header line to the start of the
// next header line, or to the end of the file.
using SectionCopiesAt = std::function<ByteRanges&(std::size_t)>;

class IniScanner {
 public:
  // Looks for count sections, the names that name_at gives for 0 to
  // count - 1 (trimmed; of names equal ignoring case, the first is found),
  // and adds each copy found to the list copies_at gives for its index.
  // Each is asked for again whenever it is needed: the caller's records may
  // move between two calls of Feed.
  IniScanner(std::size_t count, SectionNameAt name_at, SectionCopiesAt copies_at);

  // Takes the next bytes of the file.
  void Feed(std::string_view chunk);
  // Ends the file; call once, after the last Feed.
  void Finish();

  // True once what a read or a change of the sections needs is known
  // before the file's end: the first copy of every section asked for, up to
  // the header that ends it, and the line break that new lines get (a CR
  // was seen). Then FactsSoFar tells everything but ends_with_break, and a
  // caller that needs no later copy may stop feeding.
  bool FirstCopiesKnown() const;
  IniFileFacts FactsSoFar() const;

  // The offset before which every byte fed is known to lie in a copy found
  // so far or in none: a header line may still begin at a line start
  // followed by blanks only, or be cut by the chunk's end. A copy whose end
  // is still open (equal to its start) reaches at least this far.
  std::uint64_t Settled() const;

  const IniFileFacts& Facts() const { return facts_; }

 private:
  // Ends the header line that starts at line_start; name is its text
  // between "[" and the first "]" or the line's end.
  void EndHeader(std::uint64_t line_start, std::string_view name);

  // Looks a trimmed header name up among the names asked for: the index of
  // the section, kNone when it is none of them.
  std::size_t Lookup(std::string_view name) const;

  IniFileFacts facts_;
  SectionNameAt name_at_;
  SectionCopiesAt copies_at_;
  // An open-addressing table of the names asked for, by a hash of their
  // case-folded bytes: a header is hashed in place and compared in full
  // only when the hash matches, so a header of no interest costs one pass
  // over its name and no allocation. Each slot holds a section's index
  // (kEmpty when none) and the high half of that name's hash, whose low
  // bits place it; the size is a power of two, at least twice the number of
  // names.
  struct Slot {
    std::uint32_t index;
    std::uint32_t hash;
  };
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  std::vector<Slot> slots_;
  std::size_t slot_mask_ = 0;
  // A filter in front of the table: one bit per (length, last byte folded)
  // pair of some name asked for (FilterBit); a header whose bit is clear is
  // none of them and is not hashed at all.
  static constexpr std::size_t kFilterBits = 4096;
  std::vector<std::uint64_t> filter_;
  std::string head_;  // the file's first bytes, for the UTF-16 test
  std::uint64_t offset_ = 0;  // of the chunk being fed
  // Some CR byte, some LF byte seen so far (every CR is part of a break).
  bool seen_cr_ = false;
  bool seen_lf_ = false;
  // The bytes fed so far end with blanks only since a line start (the file's
  // start included), and that line start.
  bool tail_at_line_start_ = true;
  std::uint64_t tail_line_start_ = 0;
  // A header line whose name a chunk's end cut: its start and its name so far.
  bool in_header_ = false;
  std::uint64_t header_start_ = 0;
  std::string header_name_;
  std::size_t open_ = kNone;  // the section whose copy is open
  std::size_t distinct_ = 0;  // how many names the table holds
  std::size_t found_ = 0;     // how many of them have a copy so far
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
};
