// Listing every account: header lines found as the chunks stream past (a
// "[" with only blanks before it on its line), the body of each account's
// first section collected and read as the store reads one.
#include "account/account_listing.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <unordered_map>

#include "account/ini_text.h"
#include "account/utf16_text.h"
#include "platform/ascii_case.h"

namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

constexpr std::string_view kAccountPrefix = "USER=";

// Eight bytes of text at a time: the high bit of each byte of the result is
// set where the word holds a CR or an LF, and no other bit is.
constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kLowSevenBits = 0x7f7f7f7f7f7f7f7full;

constexpr std::uint64_t ZeroBytesOf(std::uint64_t word) {
  return ~(((word & kLowSevenBits) + kLowSevenBits) | word | kLowSevenBits);
}

// Whether a byte of the word is below 14 (CR, LF and other controls): a
// cheaper look that passes most words of text at once.
constexpr bool HasControlByte(std::uint64_t word) {
  return ((word - kEveryByte * 14) & ~word & ~kLowSevenBits) != 0;
}

constexpr std::uint64_t LineBreaksIn(std::uint64_t word) {
  return ZeroBytesOf(word ^ (kEveryByte * '\n')) | ZeroBytesOf(word ^ (kEveryByte * '\r'));
}

// Eight bytes from memory, the first in the lowest bits.
inline std::uint64_t WordAt(const char* bytes) {
  std::uint64_t word;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, bytes, sizeof word);
  } else {
    word = 0;
    for (std::size_t i = 8; i-- > 0;) word = word << 8 | static_cast<unsigned char>(bytes[i]);
  }
  return word;
}

// The place in a word of WordAt of the first byte marked.
inline std::size_t FirstMarkedByte(std::uint64_t marks) {
  return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// The keys of one section's body as ReadSectionKeys reads them: each key
// name where it first appears, spelled as its last line, with its first
// line's value; a name whose first value reads empty is never listed.
class SectionReader {
 public:
  const std::vector<ListedKey>& Read(std::string_view body) {
    keys_.clear();
    names_.clear();
    if (!index_.empty()) index_.clear();
    // Every CR and every LF ends a line: the empty line between the two of
    // a CR LF reads as nothing, as a blank line does.
    const char* const start = body.data();
    const std::size_t size = body.size();
    std::size_t line = 0;
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= size; at += sizeof(std::uint64_t)) {
      const std::uint64_t word = WordAt(start + at);
      if (!HasControlByte(word)) continue;
      for (std::uint64_t breaks = LineBreaksIn(word); breaks != 0; breaks &= breaks - 1) {
        const std::size_t end = at + FirstMarkedByte(breaks);
        if (end > line && MayHoldKey(start[line]))
          ReadLine(std::string_view(start + line, end - line));
        line = end + 1;
      }
    }
    for (; at < size; ++at) {
      if (!IsLineBreakByte(start[at])) continue;
      if (at > line && MayHoldKey(start[line]))
        ReadLine(std::string_view(start + line, at - line));
      line = at + 1;
    }
    if (size > line && MayHoldKey(start[line]))
      ReadLine(std::string_view(start + line, size - line));
    return keys_;
  }

  // Only keys whose names start with one of these, letter case ignored,
  // are read; all when there are none.
  void ReadOnly(std::span<const std::string_view> prefixes) {
    prefixes_ = prefixes;
    key_starts_ = KeyStarts(prefixes);
  }

 private:
  // The bytes a line of a key read may start with: blanks, and the first
  // bytes of the names read. A comment's ";" and a header's "[" start none.
  static std::array<bool, 256> KeyStarts(std::span<const std::string_view> prefixes) {
    std::array<bool, 256> starts{};
    bool every_name = prefixes.empty();
    for (const std::string_view prefix : prefixes) {
      if (prefix.empty()) {
        every_name = true;
        break;
      }
      starts[static_cast<unsigned char>(AsciiLowerChar(prefix[0]))] = true;
      starts[static_cast<unsigned char>(AsciiUpperChar(prefix[0]))] = true;
    }
    if (every_name) starts.fill(true);
    for (const char blank : {' ', '\t', '\v'}) starts[static_cast<unsigned char>(blank)] = true;
    starts[static_cast<unsigned char>(';')] = false;
    starts[static_cast<unsigned char>('[')] = false;
    return starts;
  }

  bool MayHoldKey(char first) const { return key_starts_[static_cast<unsigned char>(first)]; }

  bool Wanted(std::string_view name) const {
    if (prefixes_.empty()) return true;
    for (const std::string_view prefix : prefixes_)
      if (name.size() >= prefix.size() &&
          EqualsIgnoringAsciiCase(name.substr(0, prefix.size()), prefix))
        return true;
    return false;
  }

  // One line, without its line break, as ParseIniLine and ReadIniValue
  // read it.
  void ReadLine(std::string_view line) {
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size() || !MayHoldKey(line[first])) return;
    const void* at = std::memchr(line.data() + first, '=', line.size() - first);
    if (at == nullptr) return;
    const std::size_t equals = static_cast<std::size_t>(static_cast<const char*>(at) - line.data());
    std::size_t name_end = equals;
    while (name_end > first && IsBlank(line[name_end - 1])) --name_end;
    const std::string_view name = line.substr(first, name_end - first);
    if (!Wanted(name)) return;
    const std::uint64_t sketch = SketchOf(name);
    const std::size_t known = Find(name, sketch);
    if (known == kNone) {
      const std::string_view value = ReadIniValue(line.substr(equals + 1));
      Add(name, value.empty() ? kNotSet : keys_.size(), sketch);
      if (!value.empty()) keys_.push_back({name, value});
    } else if (names_[known].key != kNotSet) {
      keys_[names_[known].key].name = name;
    }
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kNotSet = static_cast<std::size_t>(-2);
  // Sections with up to this many distinct key names are searched in
  // turn; larger ones through a table, so a read stays linear in the lines.
  static constexpr std::size_t kLinearNames = 32;

  struct Name {
    std::string_view name;
    std::size_t key;  // in keys_, or kNotSet
    std::uint64_t sketch;  // SketchOf(name)
  };

  // Equal for names equal but for letter case; names of other lengths, or
  // other first or last letters, mostly differ in it.
  static std::uint64_t SketchOf(std::string_view name) {
    if (name.empty()) return 0;
    return static_cast<std::uint64_t>(name.size()) << 16 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(AsciiLowerChar(name.front()))) << 8 |
           static_cast<unsigned char>(AsciiLowerChar(name.back()));
  }

  std::size_t Find(std::string_view name, std::uint64_t sketch) const {
    if (names_.size() <= kLinearNames) {
      for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i].sketch == sketch && EqualsIgnoringAsciiCase(names_[i].name, name)) return i;
      return kNone;
    }
    const auto at = index_.find(AsciiLower(name));
    return at == index_.end() ? kNone : at->second;
  }

  void Add(std::string_view name, std::size_t key, std::uint64_t sketch) {
    names_.push_back({name, key, sketch});
    if (names_.size() == kLinearNames + 1) {
      for (std::size_t i = 0; i < names_.size(); ++i) index_.emplace(AsciiLower(names_[i].name), i);
    } else if (names_.size() > kLinearNames + 1) {
      index_.emplace(AsciiLower(name), names_.size() - 1);
    }
  }

  std::vector<ListedKey> keys_;
  std::vector<Name> names_;
  std::unordered_map<std::string, std::size_t> index_;  // lower-cased name -> names_
  std::span<const std::string_view> prefixes_;
  std::array<bool, 256> key_starts_ = KeyStarts({});
};

// A set of names, letter case ignored, that takes each name once: open
// addressing over a hash of the case-folded bytes, five bytes a slot, the
// names kept end to end in one string, so that an insert costs one look at
// a small table and no allocation of its own.
class NameSet {
 public:
  // FNV-1a over the lower-cased bytes.
  static std::uint64_t FoldedHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
      hash ^= static_cast<unsigned char>(AsciiLowerChar(c));
      hash *= 1099511628211ull;
    }
    return hash;
  }

  // Asks for the tag a name of this hash is looked for at first, to have
  // it at hand when Insert comes.
  void Prefetch(std::uint64_t hash) const {
    if (!tags_.empty()) __builtin_prefetch(&tags_[static_cast<std::size_t>(hash) & mask_]);
  }

  // True when the name (of that FoldedHash) was not in the set yet.
  bool Insert(std::string_view name, std::uint64_t hash) {
    // Over 2^32 - 2 names would take more memory than a process has.
    if (ends_.size() >= kMaxNames) return true;
    if ((ends_.size() + 1) * 2 > tags_.size()) Grow();
    const unsigned char tag = TagOf(hash);
    for (std::size_t i = static_cast<std::size_t>(hash) & mask_;; i = (i + 1) & mask_) {
      if (tags_[i] == 0) {
        names_.append(name);
        ends_.push_back(names_.size());
        tags_[i] = tag;
        numbers_[i] = static_cast<std::uint32_t>(ends_.size() - 1);
        return true;
      }
      if (tags_[i] == tag) {
        const std::string_view known = NameAt(numbers_[i]);
        if (known.size() == name.size() && EqualsIgnoringAsciiCase(known, name)) return false;
      }
    }
  }

 private:
  // Slot i is empty when tags_[i] is 0; else tags_[i] is TagOf the hash of
  // name numbers_[i]. The tags, a byte a slot, are what a look-up mostly
  // reads: a table small enough to stay near the processor, where the
  // numbers, four bytes a slot, are read only when a tag matches (a name
  // found again, or one time in 255).
  static constexpr std::size_t kMaxNames = 0xfffffffeu;

  static unsigned char TagOf(std::uint64_t hash) {
    return static_cast<unsigned char>(1 + (hash >> 56) % 255);
  }

  std::string_view NameAt(std::uint32_t number) const {
    const std::size_t start = number == 0 ? 0 : ends_[number - 1];
    return std::string_view(names_).substr(start, ends_[number] - start);
  }

  void Grow() {
    const std::size_t size = tags_.empty() ? 1024 : tags_.size() * 2;
    tags_.assign(size, 0);
    numbers_.assign(size, 0);
    mask_ = size - 1;
    for (std::uint32_t number = 0; number < ends_.size(); ++number) {
      const std::uint64_t hash = FoldedHash(NameAt(number));
      std::size_t i = static_cast<std::size_t>(hash) & mask_;
      while (tags_[i] != 0) i = (i + 1) & mask_;
      tags_[i] = TagOf(hash);
      numbers_[i] = number;
    }
  }

  // Slots: a power of two of them, at most half used.
  std::vector<unsigned char> tags_;
  std::vector<std::uint32_t> numbers_;
  std::size_t mask_ = 0;
  std::string names_;
  std::vector<std::size_t> ends_;  // where each name ends in names_
};

// Takes the file's bytes in chunks and calls the visitor at the end of each
// account's first section. A section's body is read where it lies in the
// chunk; only the part of a section that the chunk's end cuts is copied.
class AccountLister {
 public:
  AccountLister(const AccountVisitor& visit, const ListingOptions& options)
      : visit_(visit), options_(options) {
    reader_.ReadOnly(options.key_prefixes);
  }

  // Returns false once the visitor has ended the listing.
  bool Feed(std::string_view chunk) {
    const std::size_t size = chunk.size();
    std::size_t pos = 0;
    body_from_ = 0;
    while (pos < size && !stopped_) {
      if (in_header_) {
        std::size_t end = pos;
        while (end < size && !IsLineBreakByte(chunk[end])) ++end;
        header_.append(chunk.substr(pos, end - pos));
        if (end == size) break;
        in_header_ = false;
        EndHeader();
        // The line break stays for the body: a CR LF then reads as a line
        // end and an empty line, which counts for nothing.
        body_from_ = end;
        pos = end;
        continue;
      }
      const void* found = std::memchr(chunk.data() + pos, '[', size - pos);
      const std::size_t bracket =
          found == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data());
      // Whether only blanks stand between the last line start and bracket.
      std::size_t back = bracket;
      while (back > pos && IsBlank(chunk[back - 1])) --back;
      const bool line_start = back > pos ? IsLineBreakByte(chunk[back - 1]) : at_line_start_;
      if (found == nullptr) {
        at_line_start_ = line_start;
        break;
      }
      if (line_start) {
        if (collecting_) {
          EndSection(Body(chunk.substr(body_from_, bracket - body_from_)));
          if (stopped_) break;
        }
        in_header_ = true;
        header_.clear();
        header_ += '[';
      }
      at_line_start_ = false;
      pos = bracket + 1;
    }
    // The section goes on in the next chunk: its part in this one is kept.
    if (collecting_ && !stopped_) body_.append(chunk.substr(body_from_));
    return !stopped_;
  }

  void Finish() {
    if (stopped_) return;
    if (in_header_) {
      in_header_ = false;
      EndHeader();
    }
    if (collecting_) EndSection(body_);
  }

 private:
  // The body of the section that ends with this part of the chunk.
  std::string_view Body(std::string_view last_part) {
    if (body_.empty()) return last_part;
    body_.append(last_part);
    return body_;
  }

  // The header line in header_ starts a section, collected when it is the
  // first section of an account's name.
  void EndHeader() {
    const std::string_view name = ParseIniLine(header_).name;
    if (name.size() < kAccountPrefix.size() ||
        !EqualsIgnoringAsciiCase(name.substr(0, kAccountPrefix.size()), kAccountPrefix))
      return;
    const std::uint64_t place = place_++;
    if (options_.repeats_known != nullptr) {
      const std::vector<std::uint64_t>& known = *options_.repeats_known;
      while (next_known_ < known.size() && known[next_known_] < place) ++next_known_;
      if (next_known_ < known.size() && known[next_known_] == place) return;
      checked_ = true;
    } else {
      // Whether the name was seen is asked at the section's end: the set's
      // slot, far in memory, is fetched meanwhile.
      checked_ = false;
      place_to_check_ = place;
    }
    user_.assign(name.substr(kAccountPrefix.size()));
    if (!checked_) {
      user_hash_ = NameSet::FoldedHash(user_);
      seen_.Prefetch(user_hash_);
    }
    collecting_ = true;
  }

  void EndSection(std::string_view body) {
    collecting_ = false;
    if (checked_ || seen_.Insert(user_, user_hash_)) {
      if (!visit_(user_, reader_.Read(body))) stopped_ = true;
    } else if (options_.repeats_found != nullptr) {
      options_.repeats_found->push_back(place_to_check_);
    }
    body_.clear();
  }

  const AccountVisitor& visit_;
  const ListingOptions& options_;
  // Only blanks since the last line start (the file's start included).
  bool at_line_start_ = true;
  // A header line being read, from its "[" on.
  bool in_header_ = false;
  std::string header_;
  // The account section being collected: its part in earlier chunks, and
  // where it starts (or goes on) in the chunk being fed.
  bool collecting_ = false;
  std::string body_;
  std::size_t body_from_ = 0;
  std::string user_;
  SectionReader reader_;
  // The user names of the accounts listed so far (their sections' names
  // but for the same "USER=" in any letter case); whether the section
  // being collected is the first of its name is known, or still to ask,
  // of the name of that hash.
  NameSet seen_;
  bool checked_ = false;
  std::uint64_t user_hash_ = 0;
  std::uint64_t place_to_check_ = 0;
  // The account sections met so far, and the first of the known repeats
  // not yet passed.
  std::uint64_t place_ = 0;
  std::size_t next_known_ = 0;
  bool stopped_ = false;
};

}  // namespace

bool ListAccounts(const IniSource& source, std::size_t chunk_size, const AccountVisitor& visit,
                  const ListingOptions& options) {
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

  AccountLister lister(visit, options);
  if (!lister.Feed(head)) return true;
  for (;;) {
    const std::size_t got = source(offset, buffer.data(), buffer.size());
    if (got == 0) break;
    offset += got;
    if (!lister.Feed(std::string_view(buffer.data(), got))) return true;
  }
  lister.Finish();
  return true;
}
