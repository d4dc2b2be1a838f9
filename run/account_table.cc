// The accounts as a table, and the one account a password check reads.
#include "run/account_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "account/account_listing.h"
#include "account/ini_text.h"
#include "platform/ascii_case.h"
#include "run/csv_text.h"

namespace {

// The file is read in pieces of this size.
constexpr std::size_t kReadChunk = 256 * 1024;

// A reading that stops at the first account of a name keeps no names: the
// repeats of that name come after it.
const std::vector<std::uint64_t> kNoRepeats;
const ListingOptions kEveryAccountSection{.key_prefixes = {}, .repeats_found = nullptr,
                                          .repeats_known = &kNoRepeats};

constexpr std::size_t kKeyColumns = std::size(kListedKeys);

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

// Whether name is word, letter case ignored, word being lower-case letters:
// a byte with 0x20 set is that letter only when it is the letter in either
// case.
constexpr bool IsWordOfLetters(std::string_view name, std::string_view word) {
  if (name.size() != word.size()) return false;
  unsigned char differ = 0;
  for (std::size_t i = 0; i < word.size(); ++i)
    differ |= static_cast<unsigned char>((name[i] | 0x20) ^ word[i]);
  return differ == 0;
}

// kListedKeys in lower case.
constexpr std::string_view kLowerListedKeys[] = {
    "group",         "homedir",      "enable",           "hidehidden", "relpaths",
    "alwaysallowlogin", "oneloginperip", "loginmesfile"};
static_assert([] {
  for (std::size_t i = 0; i < std::size(kListedKeys); ++i) {
    for (const char c : kLowerListedKeys[i])
      if (c < 'a' || c > 'z') return false;
    if (!IsWordOfLetters(kListedKeys[i], kLowerListedKeys[i])) return false;
  }
  return std::size(kLowerListedKeys) == std::size(kListedKeys);
}());

// The column of a listed key among kListedKeys, or kKeyColumns. The keys'
// lengths differ but for two: the length picks the one to compare with.
std::size_t KeyColumnOf(std::string_view name) {
  std::size_t column = kKeyColumns;
  switch (name.size()) {
    case 5: column = 0; break;                                        // Group
    case 7: column = 1; break;                                        // Homedir
    case 6: column = 2; break;                                        // Enable
    case 10: column = 3; break;                                       // HideHidden
    case 8: column = 4; break;                                        // RelPaths
    case 16: column = 5; break;                                       // AlwaysAllowLogin
    case 13: column = 6; break;                                       // OneLoginPerIP
    case 12: column = 7; break;                                       // LoginMesFile
    default: return kKeyColumns;
  }
  return IsWordOfLetters(name, kLowerListedKeys[column]) ? column : kKeyColumns;
}

// What a byte of a field may call for, as AppendCsvField quotes: a comma or
// a line break, quotes; a quote, quotes and doubling.
enum FieldByte : unsigned char { kPlainByte = 0, kSeparatorByte = 1, kQuoteByte = 2 };

constexpr std::array<unsigned char, 256> kFieldBytes = [] {
  std::array<unsigned char, 256> bytes{};
  bytes[static_cast<unsigned char>(',')] = kSeparatorByte;
  bytes[static_cast<unsigned char>('\r')] = kSeparatorByte;
  bytes[static_cast<unsigned char>('\n')] = kSeparatorByte;
  bytes[static_cast<unsigned char>('"')] = kQuoteByte;
  return bytes;
}();

// Writes the field at out as AppendCsvField appends it, and returns the
// end of what it wrote: at most twice the field's size and two quotes. A
// field with none of the bytes that may call for quotes is copied as it is,
// one that holds a comma or a line break but no quote is copied in quotes;
// blanks matter at the ends only, a byte-order mark at the start only.
char* PutField(char* out, std::string_view field, std::string& scratch) {
  if (field.empty()) return out;
  unsigned char found = kPlainByte;
  if (IsBlank(field.front()) || IsBlank(field.back()) || field.front() == '\xef') {
    found = kQuoteByte;
  } else {
    for (const char c : field) found |= kFieldBytes[static_cast<unsigned char>(c)];
  }
  if (found == kPlainByte) {
    std::memcpy(out, field.data(), field.size());
    return out + field.size();
  }
  if (found == kSeparatorByte) {
    *out++ = '"';
    std::memcpy(out, field.data(), field.size());
    out += field.size();
    *out++ = '"';
    return out;
  }
  scratch.clear();
  AppendCsvField(scratch, field);
  std::memcpy(out, scratch.data(), scratch.size());
  return out + scratch.size();
}

// The value of the key the account lists under that name, empty when none.
std::string_view ValueOf(const std::vector<ListedKey>& keys, std::string_view name) {
  for (const ListedKey& key : keys)
    if (key.name.size() == name.size() && EqualsIgnoringAsciiCase(key.name, name)) return key.value;
  return {};
}

bool Selected(const AccountSelection& selection, std::string_view user,
              const std::vector<ListedKey>& keys) {
  if (!selection.user.empty() && !NamesAccount(user, selection.user)) return false;
  return selection.group.empty() ||
         EqualsIgnoringAsciiCase(ValueOf(keys, "Group"), selection.group);
}

// The highest access number of the account's keys up to kMaxListedAccess;
// left_out is set when one is higher.
std::size_t HighestAccess(const std::vector<ListedKey>& keys, bool& left_out) {
  std::size_t highest = 0;
  for (const ListedKey& key : keys) {
    const std::size_t number = AccessNumberOf(key.name);
    if (number > kMaxListedAccess)
      left_out = true;
    else
      highest = std::max(highest, number);
  }
  return highest;
}

// Rows of the table, gathered into large pieces for the sink.
class TableWriter {
 public:
  TableWriter(std::size_t chunk_size, const std::function<void(std::string_view)>& sink)
      : chunk_size_(chunk_size), sink_(sink) {}

  void Header(std::size_t access_columns) {
    access_.assign(access_columns, {});
    std::string header = "User";
    for (const std::string_view key : kListedKeys) header.append(",").append(key);
    for (std::size_t i = 1; i <= access_columns; ++i)
      header.append(",access").append(std::to_string(i));
    header.append("\r\n");
    std::memcpy(Room(header.size()), header.data(), header.size());
    Written(header.size());
  }

  void Row(std::string_view user, const std::vector<ListedKey>& keys) {
    std::array<std::string_view, kKeyColumns> columns{};
    std::fill(access_.begin(), access_.end(), std::string_view());
    // Each field takes at most twice its size, two quotes and a comma.
    std::size_t most = 2 * user.size() + 3 * (1 + kKeyColumns + access_.size()) + 2;
    for (const ListedKey& key : keys) {
      const std::size_t number = AccessNumberOf(key.name);
      if (number > 0) {
        if (number <= access_.size()) {
          access_[number - 1] = key.value;
          most += 2 * key.value.size();
        }
        continue;
      }
      const std::size_t column = KeyColumnOf(key.name);
      if (column < kKeyColumns) {
        columns[column] = key.value;
        most += 2 * key.value.size();
      }
    }
    char* const start = Room(most);
    char* out = PutField(start, user, scratch_);
    for (const std::string_view value : columns) {
      *out++ = ',';
      out = PutField(out, value, scratch_);
    }
    for (const std::string_view value : access_) {
      *out++ = ',';
      out = PutField(out, value, scratch_);
    }
    *out++ = '\r';
    *out++ = '\n';
    Written(static_cast<std::size_t>(out - start));
  }

  void Finish() {
    if (used_ > 0) sink_(std::string_view(text_.data(), used_));
    used_ = 0;
  }

 private:
  // Where the next bytes go, with room for size of them.
  char* Room(std::size_t size) {
    if (text_.size() - used_ < size) text_.resize(std::max(used_ + size, 2 * text_.size()));
    return text_.data() + used_;
  }

  void Written(std::size_t size) {
    used_ += size;
    if (used_ >= chunk_size_) Finish();
  }

  std::size_t chunk_size_;
  const std::function<void(std::string_view)>& sink_;
  // The rows gathered: the first used_ bytes of text_.
  std::vector<char> text_;
  std::size_t used_ = 0;
  std::string scratch_;
  std::vector<std::string_view> access_;
};

}  // namespace

std::size_t AccessNumberOf(std::string_view key) {
  constexpr std::string_view kPrefix = "access";
  if (key.size() <= kPrefix.size() || !IsWordOfLetters(key.substr(0, kPrefix.size()), kPrefix))
    return 0;
  const std::string_view digits = key.substr(kPrefix.size());
  if (digits[0] == '0' || digits.size() > 9) return 0;
  std::size_t number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  return number;
}

bool NamesAccount(std::string_view listed_user, std::string_view given_user) {
  while (!given_user.empty() && given_user.back() == ' ') given_user.remove_suffix(1);
  return listed_user.size() == given_user.size() &&
         EqualsIgnoringAsciiCase(listed_user, given_user);
}

TableOutcome WriteAccountTable(const IniSource& source, const AccountSelection& selection,
                               std::size_t chunk_size,
                               const std::function<void(std::string_view)>& sink) {
  TableOutcome outcome;
  TableWriter writer(chunk_size, sink);
  if (!selection.user.empty()) {
    // One account at most: the first section of its name, which the table
    // is made from as it is read.
    const bool read = ListAccounts(source, kReadChunk, [&](std::string_view user,
                                                            const std::vector<ListedKey>& keys) {
      if (!NamesAccount(user, selection.user)) return true;
      outcome.user_found = true;
      if (!Selected(selection, user, keys)) return false;
      writer.Header(HighestAccess(keys, outcome.higher_access_left_out));
      writer.Row(user, keys);
      outcome.rows = 1;
      return false;
    }, kEveryAccountSection);
    if (!read) {
      outcome.utf16 = true;
      return outcome;
    }
    // Found but of another group: the header alone. Not found: nothing, the
    // caller refuses the run.
    if (outcome.user_found && outcome.rows == 0) writer.Header(0);
    writer.Finish();
    return outcome;
  }

  // The first reading needs the access keys alone, and the group to choose
  // by.
  static constexpr std::string_view kAccessAndGroup[] = {"access", "Group"};
  std::vector<std::uint64_t> repeats;
  std::size_t highest = 0;
  const bool read = ListAccounts(
      source, kReadChunk,
      [&](std::string_view user, const std::vector<ListedKey>& keys) {
        if (Selected(selection, user, keys))
          highest = std::max(highest, HighestAccess(keys, outcome.higher_access_left_out));
        return true;
      },
      {.key_prefixes = std::span(kAccessAndGroup, selection.group.empty() ? 1 : 2),
       .repeats_found = &repeats});
  if (!read) {
    outcome.utf16 = true;
    return outcome;
  }
  writer.Header(highest);
  // The second reading skips the repeats the first one found.
  ListAccounts(
      source, kReadChunk,
      [&](std::string_view user, const std::vector<ListedKey>& keys) {
        if (!Selected(selection, user, keys)) return true;
        writer.Row(user, keys);
        ++outcome.rows;
        return true;
      },
      {.key_prefixes = {}, .repeats_found = nullptr, .repeats_known = &repeats});
  writer.Finish();
  return outcome;
}

AccountLookup ReadAccountKey(const IniSource& source, std::string_view user,
                             std::string_view key, std::string& value) {
  bool found = false;
  value.clear();
  const bool read = ListAccounts(source, kReadChunk, [&](std::string_view listed_user,
                                                          const std::vector<ListedKey>& keys) {
    if (!NamesAccount(listed_user, user)) return true;
    found = true;
    value = ValueOf(keys, key);
    return false;
  }, kEveryAccountSection);
  if (!read) return AccountLookup::kUtf16;
  return found ? AccountLookup::kFound : AccountLookup::kMissing;
}
