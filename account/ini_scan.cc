// Finds sections of the account file in a stream of chunks.
#include "account/ini_scan.h"

#include <algorithm>
#include <cstring>

#include "account/ini_text.h"
#include "account/utf16_text.h"
#include "platform/ascii_case.h"
#include "platform/string_list.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

// The first "]" or line-break byte at or after from; chunk.size() when none.
std::size_t FindNameEnd(std::string_view chunk, std::size_t from) {
  for (std::size_t i = from; i < chunk.size(); ++i)
    if (chunk[i] == ']' || IsLineBreakByte(chunk[i])) return i;
  return chunk.size();
}

// The first byte c at or after from; chunk.size() when none.
std::size_t Find(std::string_view chunk, char c, std::size_t from) {
  const void* found = std::memchr(chunk.data() + from, c, chunk.size() - from);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data())
               : chunk.size();
}

}  // namespace

IniScanner::IniScanner(const std::vector<std::string>& names) {
  sections_.reserve(names.size());
  for (const std::string& name : names) {
    index_.emplace(AsciiLower(name), sections_.size());
    SectionCopies section;
    section.name = name;
    sections_.push_back(std::move(section));
  }
}

void IniScanner::Feed(std::string_view chunk) {
  if (head_.size() < kUtf16SampleBytes)
    head_.append(chunk.substr(0, kUtf16SampleBytes - head_.size()));
  if (chunk.empty()) return;
  // Once a CR is seen, new lines end in CR LF whatever else follows.
  if (!seen_cr_) {
    seen_cr_ = Find(chunk, '\r', 0) != chunk.size();
    seen_lf_ = seen_lf_ || Find(chunk, '\n', 0) != chunk.size();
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
  facts_.line_end = std::string(!seen_cr_ && seen_lf_ ? kLf : kCrLf);
  if (open_ != kNone) sections_[open_].copies.back().end = offset_;
  open_ = kNone;
  facts_.size = offset_;
  facts_.utf16 = LooksLikeUtf16(head_);
}

void IniScanner::EndHeader(std::uint64_t line_start, std::string_view name) {
  if (open_ != kNone) sections_[open_].copies.back().end = line_start;
  open_ = kNone;
  name = TrimBlanks(name);
  std::size_t k = kNone;
  if (sections_.size() <= kFewNames) {
    // A run on one account or a few: comparing is cheaper than hashing.
    for (std::size_t i = 0; i < sections_.size() && k == kNone; ++i)
      if (EqualsIgnoringAsciiCase(name, sections_[i].name)) k = i;
  } else {
    lowered_.assign(name);
    for (char& c : lowered_) c = AsciiLowerChar(c);
    const auto found = index_.find(lowered_);
    if (found != index_.end()) k = found->second;
  }
  if (k == kNone) return;
  open_ = k;
  sections_[open_].copies.push_back({line_start, line_start});
}
