// Finds sections of the account file in a stream of chunks.
#include "account/ini_scan.h"

#include <algorithm>
#include <cstring>

#include "account/ini_text.h"
#include "run/string_list.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kCr = "\r";
constexpr std::string_view kLf = "\n";

}  // namespace

IniScanner::IniScanner(const std::vector<std::string>& names) {
  sections_.reserve(names.size());
  for (const std::string& name : names) {
    SectionCopies section;
    section.name = name;
    sections_.push_back(std::move(section));
  }
}

void IniScanner::Feed(std::string_view chunk) {
  for (std::size_t i = 0; i < chunk.size() && head_size_ < 2; ++i)
    head_[head_size_++] = static_cast<unsigned char>(chunk[i]);
  if (chunk.empty()) return;

  std::size_t i = 0;
  if (pending_cr_) {
    pending_cr_ = false;
    const bool crlf = chunk.front() == '\n';
    EndLine(partial_, crlf ? kCrLf : kCr);
    partial_.clear();
    if (crlf) i = 1;
  }
  // The next CR and the next LF, each found by memchr and kept until passed.
  const auto next = [&chunk](char c, std::size_t from) {
    const void* found = std::memchr(chunk.data() + from, c, chunk.size() - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data())
                 : chunk.size();
  };
  std::size_t next_cr = next('\r', i);
  std::size_t next_lf = next('\n', i);
  while (i < chunk.size()) {
    if (next_cr < i) next_cr = next('\r', i);
    if (next_lf < i) next_lf = next('\n', i);
    const std::size_t j = std::min(next_cr, next_lf);
    if (j == chunk.size()) {
      partial_.append(chunk.substr(i));
      return;
    }
    std::string_view content = chunk.substr(i, j - i);
    if (!partial_.empty()) {
      partial_.append(content);
      content = partial_;
    }
    std::string_view line_break = kLf;
    if (chunk[j] == '\r') {
      if (j + 1 == chunk.size()) {
        // The next chunk tells whether this CR is part of a CR LF.
        if (partial_.empty()) partial_.assign(content);
        pending_cr_ = true;
        return;
      }
      line_break = chunk[j + 1] == '\n' ? kCrLf : kCr;
    }
    EndLine(content, line_break);
    partial_.clear();
    i = j + line_break.size();
  }
}

void IniScanner::Finish() {
  if (pending_cr_)
    EndLine(partial_, kCr);
  else if (!partial_.empty())
    EndLine(partial_, {});
  partial_.clear();
  pending_cr_ = false;
  if (open_ != kNone) sections_[open_].copies.back().end = position_;
  open_ = kNone;
  capturing_ = false;
  facts_.size = position_;
  facts_.utf16 = head_size_ == 2 && ((head_[0] == 0xFF && head_[1] == 0xFE) ||
                                     (head_[0] == 0xFE && head_[1] == 0xFF));
}

void IniScanner::EndLine(std::string_view content, std::string_view line_break) {
  const std::uint64_t start = position_;
  position_ += content.size() + line_break.size();
  facts_.ends_with_break = !line_break.empty();
  if (!seen_break_ && !line_break.empty()) {
    facts_.line_end.assign(line_break);
    seen_break_ = true;
  }

  // Only a header line matters here; most lines are keys.
  const std::size_t first = content.find_first_not_of(" \t\v");
  const IniLine line = first != std::string_view::npos && content[first] == '['
                           ? ParseIniLine(content)
                           : IniLine();
  if (line.kind == IniLineKind::kHeader) {
    if (open_ != kNone) sections_[open_].copies.back().end = start;
    open_ = kNone;
    capturing_ = false;
    for (std::size_t k = 0; k < sections_.size(); ++k) {
      if (!EqualsIgnoringAsciiCase(line.name, sections_[k].name)) continue;
      open_ = k;
      sections_[k].copies.push_back({start, start});
      capturing_ = sections_[k].copies.size() == 1;
      break;
    }
  }
  if (capturing_) sections_[open_].first.append(content).append(line_break);
}
