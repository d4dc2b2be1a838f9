// Finds sections of the account file in a stream of chunks.
#include "account/ini_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "account/ini_text.h"
#include "account/utf16_text.h"
#include "platform/ascii_case.h"
#include "platform/string_list.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

// Whether any byte of the word equals the byte whose copies fill pattern.
constexpr std::uint64_t HasByte(std::uint64_t word, std::uint64_t pattern) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const std::uint64_t x = word ^ pattern;
  return (x - kOnes) & ~x & kHighs;
}

// The first "]" or line-break byte at or after from; chunk.size() when none.
// Eight bytes are tested at a time: the lowest bit HasByte sets marks the
// first byte that matches (a false mark only ever follows a true one).
std::size_t FindNameEnd(std::string_view chunk, std::size_t from) {
  constexpr std::uint64_t kBrackets = 0x5d5d5d5d5d5d5d5du;  // "]"
  constexpr std::uint64_t kCrs = 0x0d0d0d0d0d0d0d0du;
  constexpr std::uint64_t kLfs = 0x0a0a0a0a0a0a0a0au;
  std::size_t i = from;
  for (; i + 8 <= chunk.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, chunk.data() + i, 8);
    const std::uint64_t found = HasByte(word, kBrackets) | HasByte(word, kCrs) | HasByte(word, kLfs);
    if (found == 0) continue;
    // The lowest bit is the first byte only where the first byte is the lowest.
    if constexpr (std::endian::native == std::endian::little)
      return i + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    break;
  }
  for (; i < chunk.size(); ++i)
    if (chunk[i] == ']' || IsLineBreakByte(chunk[i])) return i;
  return chunk.size();
}

// The first byte c at or after from; chunk.size() when none.
std::size_t Find(std::string_view chunk, char c, std::size_t from) {
  const void* found = std::memchr(chunk.data() + from, c, chunk.size() - from);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data())
               : chunk.size();
}

// A hash of the name, equal for names equal ignoring ASCII case: every
// byte is folded with 0x20 (which lower-cases a letter and maps any other
// byte to one fixed byte), eight bytes at a time. Names equal only after
// folding collide, and the full comparison tells them apart.
std::uint64_t NameHash(std::string_view name) {
  constexpr std::uint64_t kFold = 0x2020202020202020u;
  constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15u;
  std::uint64_t hash = name.size() * kMultiplier;
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + i, 8);
    hash = (hash ^ (word | kFold)) * kMultiplier;
    hash ^= hash >> 29;
  }
  if (i < name.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + i, name.size() - i);
    hash = (hash ^ (word | kFold)) * kMultiplier;
    hash ^= hash >> 29;
  }
  return hash;
}

// The filter's bit for a name: its length and its last byte folded as
// NameHash folds it (names equal ignoring case share it).
std::size_t FilterBit(std::string_view name, std::size_t bits) {
  const unsigned last = name.empty() ? 0u : static_cast<unsigned char>(name.back()) | 0x20u;
  return (name.size() * 131 + last) & (bits - 1);
}

}  // namespace

IniScanner::IniScanner(std::size_t count, SectionNameAt name_at, SectionCopiesAt copies_at)
    : name_at_(std::move(name_at)), copies_at_(std::move(copies_at)) {
  // An index must fit a slot: no run holds anywhere near that many sections.
  if (count >= kEmpty) count = kEmpty - 1;
  std::size_t slots = 2;
  while (slots < 2 * count) slots *= 2;
  slots_.assign(slots, Slot{kEmpty, 0});
  slot_mask_ = slots - 1;
  filter_.assign(kFilterBits / 64, 0);
  for (std::size_t k = 0; k < count; ++k) {
    const std::string_view name = name_at_(k);
    // Of names equal ignoring case, the first is the one found.
    if (Lookup(name) != kNone) continue;
    const std::uint64_t hash = NameHash(name);
    std::size_t slot = static_cast<std::size_t>(hash) & slot_mask_;
    while (slots_[slot].index != kEmpty) slot = (slot + 1) & slot_mask_;
    slots_[slot] = {static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(hash >> 32)};
    ++distinct_;
    const std::size_t bit = FilterBit(name, kFilterBits);
    filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
}

std::size_t IniScanner::Lookup(std::string_view name) const {
  const std::size_t bit = FilterBit(name, kFilterBits);
  if ((filter_[bit / 64] >> (bit % 64) & 1) == 0) return kNone;
  const std::uint64_t hash = NameHash(name);
  const auto high = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t slot = static_cast<std::size_t>(hash) & slot_mask_; slots_[slot].index != kEmpty;
       slot = (slot + 1) & slot_mask_) {
    const std::size_t k = slots_[slot].index;
    if (slots_[slot].hash == high && EqualsIgnoringAsciiCase(name, name_at_(k))) return k;
  }
  return kNone;
}

void IniScanner::Feed(std::string_view chunk) {
  if (head_.size() < kUtf16SampleBytes)
    head_.append(chunk.substr(0, kUtf16SampleBytes - head_.size()));
  if (chunk.empty()) return;
  // Once a CR is seen, new lines end in CR LF whatever else follows.
  if (!seen_cr_) {
    if (const std::size_t cr = Find(chunk, '\r', 0); cr != chunk.size()) {
      seen_cr_ = true;
      facts_.first_cr = offset_ + cr;
    }
    if (const std::size_t lf = Find(chunk, '\n', 0); !seen_lf_ && lf != chunk.size()) {
      seen_lf_ = true;
      facts_.first_lf = offset_ + lf;
    }
  }

  std::size_t i = 0;
  if (in_header_) {
    i = FindNameEnd(chunk, 0);
    header_name_.append(chunk.substr(0, i));
    if (i < chunk.size()) {
      in_header_ = false;
      EndHeader(header_start_, header_name_);
    }
  }
  while (i < chunk.size()) {
    const std::size_t bracket = Find(chunk, '[', i);
    if (bracket == chunk.size()) break;
    i = bracket + 1;
    // A header's "[" is the first byte of its line that is not a blank.
    std::size_t k = bracket;
    while (k > 0 && IsBlank(chunk[k - 1])) --k;
    std::uint64_t line_start = tail_line_start_;
    if (k > 0) {
      if (!IsLineBreakByte(chunk[k - 1])) continue;
      line_start = offset_ + k;
    } else if (!tail_at_line_start_) {
      continue;
    }
    const std::size_t end = FindNameEnd(chunk, i);
    if (end == chunk.size()) {
      // The name runs on into the next chunk.
      in_header_ = true;
      header_start_ = line_start;
      header_name_.assign(chunk.substr(i));
      break;
    }
    EndHeader(line_start, chunk.substr(i, end - i));
    i = end;
  }

  // What the next chunk's first bytes follow.
  std::size_t k = chunk.size();
  while (k > 0 && IsBlank(chunk[k - 1])) --k;
  if (in_header_) {
    tail_at_line_start_ = false;
  } else if (k > 0) {
    tail_at_line_start_ = IsLineBreakByte(chunk[k - 1]);
    tail_line_start_ = offset_ + k;
  }
  facts_.ends_with_break = IsLineBreakByte(chunk.back());
  offset_ += chunk.size();
}

void IniScanner::Finish() {
  if (in_header_) {
    in_header_ = false;
    EndHeader(header_start_, header_name_);
  }
  if (open_ != kNone) copies_at_(open_).back().end = offset_;
  open_ = kNone;
  facts_ = FactsSoFar();
}

bool IniScanner::FirstCopiesKnown() const {
  return seen_cr_ && found_ == distinct_ && !in_header_ &&
         (open_ == kNone || copies_at_(open_).size() > 1);
}

std::uint64_t IniScanner::Settled() const {
  if (in_header_) return header_start_;
  if (tail_at_line_start_) return tail_line_start_;
  return offset_;
}

IniFileFacts IniScanner::FactsSoFar() const {
  IniFileFacts facts = facts_;
  facts.line_end = std::string(!seen_cr_ && seen_lf_ ? kLf : kCrLf);
  facts.size = offset_;
  facts.utf16 = LooksLikeUtf16(head_);
  return facts;
}

void IniScanner::EndHeader(std::uint64_t line_start, std::string_view name) {
  if (open_ != kNone) copies_at_(open_).back().end = line_start;
  open_ = kNone;
  const std::size_t k = Lookup(TrimBlanks(name));
  if (k == kNone) return;
  open_ = k;
  ByteRanges& copies = copies_at_(k);
  if (copies.empty()) ++found_;
  copies.push_back({line_start, line_start});
}
