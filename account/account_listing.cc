// Listing every account: lines cut from the chunks as they stream past, the
// section of each account collected and read as the store reads one.
#include "account/account_listing.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "account/ini_edit.h"
#include "account/ini_text.h"
#include "account/utf16_text.h"
#include "platform/ascii_case.h"

namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

constexpr std::string_view kAccountPrefix = "USER=";

// Takes the file's bytes in chunks and calls the visitor at the end of each
// account's first section.
class AccountLister {
 public:
  explicit AccountLister(const AccountVisitor& visit) : visit_(visit) {}

  // Returns false once the visitor has ended the listing.
  bool Feed(std::string_view chunk) {
    std::size_t i = 0;
    while (i < chunk.size() && !stopped_) {
      std::size_t end = i;
      while (end < chunk.size() && !IsLineBreakByte(chunk[end])) ++end;
      AddToLine(chunk.substr(i, end - i));
      if (end == chunk.size()) break;
      EndLine(chunk[end]);
      i = end + 1;
    }
    return !stopped_;
  }

  void Finish() {
    if (stopped_) return;
    if (kind_ != Kind::kUndecided) EndLine('\0');
    EndSection();
  }

 private:
  enum class Kind { kUndecided, kHeader, kOther };

  // Bytes of the line being read, up to its break or the chunk's end.
  void AddToLine(std::string_view piece) {
    if (kind_ == Kind::kUndecided) {
      std::size_t first = 0;
      while (first < piece.size() && IsBlank(piece[first])) ++first;
      if (first < piece.size()) kind_ = piece[first] == '[' ? Kind::kHeader : Kind::kOther;
    }
    if (collecting_)
      section_.append(piece);
    else if (kind_ != Kind::kOther)
      line_.append(piece);
  }

  // The line ends at the byte given (0: at the file's end). A CR LF pair
  // ends two lines, the second empty: empty lines count for nothing.
  void EndLine(char line_break) {
    if (kind_ == Kind::kHeader) {
      if (collecting_) {
        line_.assign(section_, line_start_, std::string::npos);
        section_.resize(line_start_);
      }
      EndSection();
      StartSection();
    } else if (collecting_ && line_break != '\0') {
      section_ += line_break;
    }
    line_.clear();
    kind_ = Kind::kUndecided;
    line_start_ = section_.size();
  }

  // The header line in line_ starts a section: collected when it is the
  // first section of an account's name.
  void StartSection() {
    const IniLine header = ParseIniLine(line_);
    const std::string_view name = header.name;
    if (name.size() < kAccountPrefix.size() ||
        !EqualsIgnoringAsciiCase(name.substr(0, kAccountPrefix.size()), kAccountPrefix))
      return;
    if (!seen_.insert(AsciiLower(name)).second) return;
    user_.assign(name.substr(kAccountPrefix.size()));
    section_.assign(line_);
    section_ += '\n';
    collecting_ = true;
  }

  void EndSection() {
    if (!collecting_) return;
    collecting_ = false;
    keys_.Clear();
    ReadSectionKeys(section_, keys_);
    section_.clear();
    if (!visit_(user_, keys_)) stopped_ = true;
  }

  const AccountVisitor& visit_;
  Kind kind_ = Kind::kUndecided;
  // The current line while it may be a header and no section is collected.
  std::string line_;
  // The account section being collected, from its header line on, and
  // where the current line starts in it.
  bool collecting_ = false;
  std::string section_;
  std::size_t line_start_ = 0;
  std::string user_;
  StringList keys_;
  // The lower-cased names of the accounts listed so far.
  std::unordered_set<std::string> seen_;
  bool stopped_ = false;
};

}  // namespace

bool ListAccounts(const IniSource& source, std::size_t chunk_size, const AccountVisitor& visit) {
  std::vector<char> buffer(chunk_size);
  std::uint64_t offset = 0;
  // The file's first bytes decide whether it is UTF-16 before any is read
  // as lines.
  std::string head;
  while (head.size() < kUtf16SampleBytes) {
    const std::size_t got = source(offset, buffer.data(), buffer.size());
    if (got == 0) break;
    head.append(buffer.data(), got);
    offset += got;
  }
  if (LooksLikeUtf16(head)) return false;

  AccountLister lister(visit);
  if (lister.Feed(head)) {
    for (;;) {
      const std::size_t got = source(offset, buffer.data(), buffer.size());
      if (got == 0) {
        lister.Finish();
        break;
      }
      offset += got;
      if (!lister.Feed(std::string_view(buffer.data(), got))) break;
    }
  }
  return true;
}
