// The account file as the store works on it.
#include "account/ini_document.h"

#include <algorithm>
#include <cstring>

#include "account/ini_text.h"
#include "platform/ascii_case.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";

bool Holds(std::string_view text, char byte) {
  return std::memchr(text.data(), byte, text.size()) != nullptr;
}

}  // namespace

IniDocument::IniDocument(IniSource source, std::uint64_t size, std::size_t chunk_size)
    : source_(std::move(source)), size_(size), chunk_size_(chunk_size) {}

namespace {

// FNV-1a over the name's bytes, ASCII letters folded to lower case.
std::uint64_t FoldedHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(AsciiLowerChar(c));
    hash *= 1099511628211u;
  }
  return hash;
}

}  // namespace

void IniDocument::MakeRoomForNames(std::size_t count) {
  std::size_t size = 16;
  while (size < 2 * count) size *= 2;
  if (size <= slots_.size()) return;
  slots_.assign(size, kNoSlot);
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    std::size_t slot = static_cast<std::size_t>(FoldedHash(sections_[i].name)) & (size - 1);
    while (slots_[slot] != kNoSlot) slot = (slot + 1) & (size - 1);
    slots_[slot] = static_cast<std::uint32_t>(i);
  }
}

IniDocument::Section& IniDocument::SectionNamed(std::string_view name) {
  name = TrimNameSpaces(name);
  MakeRoomForNames(sections_.size() + 1);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(FoldedHash(name)) & mask;
  for (; slots_[slot] != kNoSlot; slot = (slot + 1) & mask)
    if (EqualsIgnoringAsciiCase(sections_[slots_[slot]].name, name))
      return sections_[slots_[slot]];
  slots_[slot] = static_cast<std::uint32_t>(sections_.size());
  Section section;
  section.name.assign(name);
  sections_.push_back(std::move(section));
  ++unscanned_;
  return sections_.back();
}

void IniDocument::Scan() {
  // Every section read so far was scanned: nothing to look for.
  if (unscanned_ == 0) return;
  unscanned_ = 0;
  // One scan at a time: one that stopped early is finished first.
  FinishScan();
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < sections_.size(); ++i)
    if (!sections_[i].scanned) indices.push_back(i);
  if (indices.empty()) return;
  // The new sections' copies are cut out of the text counted as no
  // section's.
  counted_ = false;

  // The scan adds what it finds to the sections' own records.
  unfinished_sections_ = std::move(indices);
  auto scanner = std::make_unique<IniScanner>(
      unfinished_sections_.size(),
      [this](std::size_t k) -> std::string_view { return sections_[unfinished_sections_[k]].name; },
      [this](std::size_t k) -> ByteRanges& {
        return sections_[unfinished_sections_[k]].copies;
      });
  offset_ = 0;
  // The break added at the end of a file that ended inside a line belongs
  // to whatever ends the file, which may be a copy of one of these: the
  // whole file tells.
  const bool complete = Feed(*scanner, end_break_ && end_break_section_ == kNone);
  TakeFindings(*scanner, complete);
  if (!complete) unfinished_ = std::move(scanner);

  for (const std::size_t i : unfinished_sections_) sections_[i].scanned = true;
  // (A batch's list is long: it is freed, not only emptied.)
  if (complete) std::vector<std::size_t>().swap(unfinished_sections_);
}

bool IniDocument::Feed(IniScanner& scanner, bool to_end) {
  std::string buffer(chunk_size_, '\0');
  while (const std::size_t got = source_(offset_, buffer.data(), buffer.size())) {
    scanner.Feed(std::string_view(buffer.data(), got));
    offset_ += got;
    // What the file holds further on matters only to a delete, or to a
    // section appended at the end: the size the scan would find is known.
    if (!to_end && scanner.FirstCopiesKnown()) return false;
  }
  scanner.Finish();
  return true;
}

void IniDocument::TakeFindings(IniScanner& scanner, bool complete) {
  if (complete) {
    facts_ = scanner.Facts();
  } else {
    facts_ = scanner.FactsSoFar();
    facts_.size = size_;
  }
  if (!complete) return;
  // The stretch that ends the file: a copy of a section, or text no
  // section holds.
  last_section_ = kNone;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const ByteRanges& copies = sections_[i].copies;
    if (!copies.empty() && copies.back().end == facts_.size && copies.back().end > copies.back().start) {
      last_section_ = i;
      last_copy_ = copies.size() - 1;
    }
  }
  // A section scanned only now may hold the stretch that the break added at
  // the end belongs to: the break goes with it.
  if (end_break_ && end_break_section_ == kNone) {
    end_break_section_ = last_section_;
    end_break_copy_ = last_copy_;
  }
}

void IniDocument::FinishScan() {
  if (!unfinished_) return;
  Feed(*unfinished_, true);
  TakeFindings(*unfinished_, true);
  unfinished_.reset();
  std::vector<std::size_t>().swap(unfinished_sections_);
}

const std::string& IniDocument::FirstCopyBytes(std::size_t index) {
  Section& section = sections_[index];
  if (section.held) return section.held->first;
  // The first copy's own bytes, read when first needed: the only part of
  // the file kept.
  section.held = std::make_unique<Held>();
  std::string& bytes = section.held->first;
  const ByteRange first = section.copies.front();
  bytes.resize(static_cast<std::size_t>(first.end - first.start));
  std::size_t have = 0;
  while (have < bytes.size()) {
    const std::size_t got = source_(first.start + have, bytes.data() + have, bytes.size() - have);
    if (got == 0) break;
    have += got;
  }
  bytes.resize(have);
  return bytes;
}

std::string_view IniDocument::CurrentText(std::size_t index) {
  const Section& section = sections_[index];
  if (!section.removed && !section.copies.empty())
    return section.edited ? section.held->text : FirstCopyBytes(index);
  if (section.appended != kNoAppended) return AddedText(section.appended);
  return {};
}

void IniDocument::ReadSection(std::string_view section_name, StringList& list) {
  const std::size_t index = static_cast<std::size_t>(&SectionNamed(section_name) - sections_.data());
  Scan();
  if (facts_.utf16) return;
  ReadSectionKeys(CurrentText(index), list);
}

void IniDocument::PrepareSections(const std::vector<std::string>& sections) {
  PrepareSections(sections.size(), [&sections](std::size_t i) { return sections[i]; });
}

void IniDocument::PrepareSections(std::size_t count,
                                  const std::function<std::string(std::size_t)>& section_at) {
  // A batch may name a great many: no room is left over, and nothing is
  // moved as they are added.
  sections_.reserve(sections_.size() + count);
  MakeRoomForNames(sections_.size() + count);
  for (std::size_t i = 0; i < count; ++i) SectionNamed(section_at(i));
  Scan();
}

void IniDocument::WriteKey(std::string_view section, std::string_view key,
                           std::string_view value) {
  KeyWrites writes;
  StageWrite(writes, key, value);
  WriteKeys(section, writes);
}

void IniDocument::WriteKeys(std::string_view section, const KeyWrites& writes) {
  const std::size_t index = static_cast<std::size_t>(&SectionNamed(section) - sections_.data());
  Scan();
  ++edits_;
  Apply(index, TrimNameSpaces(section), writes);
}

void IniDocument::DeleteSection(std::string_view section) {
  const std::size_t index = static_cast<std::size_t>(&SectionNamed(section) - sections_.data());
  Scan();
  ++edits_;
  Remove(index);
}

void IniDocument::Apply(std::size_t index, std::string_view name, const KeyWrites& writes) {
  Section& section = sections_[index];
  std::string* text = nullptr;
  if (!section.removed && !section.copies.empty()) {
    Hold(index);
    text = &section.held->text;
  } else if (section.appended != kNoAppended) {
    const std::string_view added = AddedText(section.appended);
    std::string edited = EditSection(added, writes, LineEnd());
    CountBreaks(added, -1);
    CountBreaks(edited, +1);
    ReplaceAdded(section.appended, edited);
    return;
  } else {
    Append(index, name, writes);
    return;
  }
  const std::string line_end(LineEnd());
  std::string edited = EditSection(*text, writes, line_end);
  CountBreaks(*text, -1);
  *text = std::move(edited);
  CountBreaks(*text, +1);
}

void IniDocument::Hold(std::size_t index) {
  Section& section = sections_[index];
  if (section.edited) return;
  const std::string& first = FirstCopyBytes(index);
  section.held->text = first;
  section.edited = true;
  // The line break added at the end of the file is this copy's last byte now.
  if (end_break_ && end_break_section_ == index && end_break_copy_ == 0) {
    section.held->text += end_break_text_;
    CountBreaks(end_break_text_, -1);
    end_break_ = false;
  }
  CountBreaks(section.held->text, +1);
}

void IniDocument::Append(std::size_t index, std::string_view name, const KeyWrites& writes) {
  // The new section follows the file's last byte.
  FinishScan();
  const std::string line_end(LineEnd());
  if (EndsMidLine()) {
    if (last_section_ != kNone && last_copy_ == 0 && sections_[last_section_].edited) {
      std::string& text = sections_[last_section_].held->text;
      CountBreaks(text, -1);
      text += line_end;
      CountBreaks(text, +1);
    } else {
      end_break_ = true;
      end_break_text_ = line_end;
      end_break_section_ = last_section_;
      end_break_copy_ = last_copy_;
      CountBreaks(end_break_text_, +1);
    }
  }
  std::string text = NewSection(name, writes, line_end);
  CountBreaks(text, +1);
  sections_[index].appended = static_cast<std::uint32_t>(appended_.size());
  appended_.push_back({added_text_.size(), text.size()});
  added_text_ += text;
  ++live_appended_;
}

void IniDocument::ReplaceAdded(std::uint32_t appended, std::string_view text) {
  AddedRange& range = appended_[appended];
  // The last text of the buffer is replaced where it is.
  if (range.size > 0 && range.start + range.size == added_text_.size())
    added_text_.resize(range.start);
  range = {text.empty() ? 0 : added_text_.size(), text.size()};
  added_text_ += text;
}

void IniDocument::Remove(std::size_t index) {
  Section& section = sections_[index];
  bool removed = false;
  if (!section.removed && !section.copies.empty()) {
    section.removed = true;
    removed = true;
    removed_.push_back(index);
    // (A section named after the count has none counted.)
    if (counted_ && index < breaks_.size()) {
      for (const unsigned char breaks : breaks_[index]) {
        remaining_cr_ -= (breaks & kHoldsCr) ? 1 : 0;
        remaining_lf_ -= (breaks & kHoldsLf) ? 1 : 0;
      }
    }
    if (section.edited) {
      CountBreaks(section.held->text, -1);
      section.edited = false;
    }
    section.held.reset();
    if (end_break_ && end_break_section_ == index) {
      CountBreaks(end_break_text_, -1);
      end_break_ = false;
    }
  }
  if (section.appended != kNoAppended) {
    CountBreaks(AddedText(section.appended), -1);
    ReplaceAdded(section.appended, {});
    section.appended = kNoAppended;
    --live_appended_;
    removed = true;
  }
  removed_any_ = removed_any_ || removed;
}

void IniDocument::CountBreaks(std::string_view text, int sign) {
  if (Holds(text, '\r')) new_cr_ += sign;
  if (Holds(text, '\n')) new_lf_ += sign;
}

std::string_view IniDocument::LineEnd() {
  // Writes only add lines, each ended as the file's lines call for, so
  // only a removal can change the answer.
  if (!removed_any_) return facts_.line_end;
  if (new_cr_ > 0 || RemainderHolds('\r')) return kCrLf;
  if (new_lf_ > 0 || RemainderHolds('\n')) return kLf;
  return kCrLf;
}

bool IniDocument::RemainderHolds(char byte) {
  const std::optional<std::uint64_t>& first = byte == '\r' ? facts_.first_cr : facts_.first_lf;
  bool& gone = byte == '\r' ? first_cr_gone_ : first_lf_gone_;
  std::size_t& checked = byte == '\r' ? cr_checked_ : lf_checked_;
  // The first one of the file as found settles it while no removed copy
  // held it (a copy that holds it begins in the part scanned).
  if (first && !gone) {
    for (; checked < removed_.size() && !gone; ++checked) {
      for (const ByteRange& copy : sections_[removed_[checked]].copies) {
        const bool open = copy.end == copy.start;
        if (copy.start <= *first && (open || *first < copy.end)) gone = true;
      }
    }
    if (!gone) return true;
  }
  // A scan of the whole file that saw no CR saw every LF too.
  if (!unfinished_ && !facts_.first_cr && (byte == '\r' || !facts_.first_lf)) return false;
  if (!counted_) CountOriginalBreaks();
  return (byte == '\r' ? remaining_cr_ : remaining_lf_) > 0;
}

void IniDocument::CountOriginalBreaks() {
  Scan();
  FinishScan();
  struct Stretch {
    ByteRange range;
    std::size_t section;
    std::size_t copy;
  };
  std::vector<Stretch> stretches;
  breaks_.assign(sections_.size(), {});
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const Section& section = sections_[i];
    breaks_[i].assign(section.copies.size(), 0);
    for (std::size_t c = 0; c < section.copies.size(); ++c)
      stretches.push_back({section.copies[c], i, c});
  }
  std::sort(stretches.begin(), stretches.end(),
            [](const Stretch& a, const Stretch& b) { return a.range.start < b.range.start; });
  unsigned char other = 0;  // the text no section holds
  const auto mark = [](std::string_view bytes, unsigned char& breaks) {
    if (!(breaks & kHoldsCr) && Holds(bytes, '\r')) breaks |= kHoldsCr;
    if (!(breaks & kHoldsLf) && Holds(bytes, '\n')) breaks |= kHoldsLf;
  };
  std::string buffer(4 * chunk_size_, '\0');
  std::uint64_t at = 0;
  std::size_t next = 0;  // the first stretch not passed yet
  while (const std::size_t got = source_(at, buffer.data(), buffer.size())) {
    const std::uint64_t end = at + got;
    std::uint64_t position = at;
    while (position < end) {
      while (next < stretches.size() && stretches[next].range.end <= position) ++next;
      std::uint64_t stop = end;
      unsigned char* breaks = &other;
      if (next < stretches.size() && stretches[next].range.start <= position) {
        stop = std::min(end, stretches[next].range.end);
        breaks = &breaks_[stretches[next].section][stretches[next].copy];
      } else if (next < stretches.size()) {
        stop = std::min(end, stretches[next].range.start);
      }
      mark(std::string_view(buffer.data() + (position - at), static_cast<std::size_t>(stop - position)),
           *breaks);
      position = stop;
    }
    at = end;
  }
  remaining_cr_ = (other & kHoldsCr) ? 1 : 0;
  remaining_lf_ = (other & kHoldsLf) ? 1 : 0;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (sections_[i].removed) continue;
    for (const unsigned char breaks : breaks_[i]) {
      remaining_cr_ += (breaks & kHoldsCr) ? 1 : 0;
      remaining_lf_ += (breaks & kHoldsLf) ? 1 : 0;
    }
  }
  counted_ = true;
}

bool IniDocument::EndsMidLine() {
  if (live_appended_ > 0 || end_break_) return false;
  if (last_section_ == kNone) return facts_.size > 0 && !facts_.ends_with_break;
  const Section& section = sections_[last_section_];
  // The file now ends where a header line began: after a break, or at its start.
  if (section.removed) return false;
  if (last_copy_ == 0 && section.edited)
    return !section.held->text.empty() && !IsLineBreakByte(section.held->text.back());
  return !facts_.ends_with_break;
}

NewFilePlan IniDocument::Plan() { return MakePlan(false); }

NewFilePlan IniDocument::TakePlan() { return MakePlan(true); }

NewFilePlan IniDocument::MakePlan(bool take) {
  Scan();
  // What is added at the end follows the whole file.
  if (live_appended_ > 0 || end_break_) FinishScan();
  // A delete has the rest of the file written as it is read, when what the
  // rest holds needs nothing but dropping copies: every section held has its
  // first copy before it (one scanned earlier may lie further on).
  const bool deletes = !removed_.empty();
  if (unfinished_ && deletes) {
    const std::uint64_t rest = RestStart();
    for (const Section& section : sections_)
      if (section.edited && section.copies.front().start >= rest) FinishScan();
  }
  const bool with_rest = unfinished_ && deletes;
  const std::uint64_t end = with_rest ? RestStart() : facts_.size;

  // Counted first: a batch's plan has a great many, and the list is made at
  // its size, not grown.
  std::size_t count = end_break_;
  for (const Section& section : sections_) {
    if (section.removed) {
      for (const ByteRange& copy : section.copies) count += copy.start < end;
    } else if (section.edited && section.held->text != section.held->first) {
      ++count;
    }
  }
  std::vector<Replacement> replacements;
  replacements.reserve(count);
  for (const Section& section : sections_) {
    if (section.removed) {
      for (const ByteRange& copy : section.copies)
        if (copy.start < end) replacements.push_back({copy, {}});
    } else if (section.edited && section.held->text != section.held->first) {
      replacements.push_back({section.copies.front(), section.held->text});
    }
  }
  // The break that ended the file's last line before the sections added.
  if (end_break_) replacements.push_back({{facts_.size, facts_.size}, end_break_text_});

  NewFilePlan plan;
  if (replacements.empty() && live_appended_ == 0 && !with_rest) return plan;
  plan.changed = true;
  plan.pieces = PiecesOf(std::move(replacements), end);
  if (with_rest) {
    plan.rest = end;
    return plan;
  }
  // The buffer is the text added as it is when every text in it is used,
  // in order.
  std::uint64_t used = 0;
  bool in_order = true;
  for (const AddedRange& range : appended_) {
    in_order = in_order && (range.size == 0 || range.start == used);
    used += range.size;
  }
  std::string appended;
  if (take && in_order && used == added_text_.size()) {
    appended.swap(added_text_);
  } else {
    appended.reserve(used);
    for (std::uint32_t i = 0; i < appended_.size(); ++i) appended += AddedText(i);
  }
  if (!appended.empty()) plan.pieces.push_back({false, {}, std::move(appended)});
  // Changes that undo each other (an account deleted and added again as it
  // was) leave the file as it is: it is not written.
  if (SameAsFile(plan.pieces)) return {};
  return plan;
}

bool IniDocument::SameAsFile(const std::vector<FilePiece>& pieces) {
  std::uint64_t size = 0;
  for (const FilePiece& piece : pieces)
    size += piece.from_file ? piece.range.end - piece.range.start : piece.text.size();
  if (size != facts_.size) return false;
  std::uint64_t at = 0;  // in the new file, and so in the old one
  std::string old;
  for (const FilePiece& piece : pieces) {
    if (piece.from_file) {
      if (piece.range.start != at) return false;
      at = piece.range.end;
      continue;
    }
    old.resize(piece.text.size());
    std::size_t have = 0;
    while (have < old.size()) {
      const std::size_t got = source_(at + have, old.data() + have, old.size() - have);
      if (got == 0) return false;
      have += got;
    }
    if (old != piece.text) return false;
    at += piece.text.size();
  }
  return true;
}

std::uint64_t IniDocument::RestStart() const {
  std::uint64_t start = 0;
  for (const std::size_t i : unfinished_sections_)
    for (const ByteRange& copy : sections_[i].copies)
      // An open copy's end is its start.
      start = std::max({start, copy.start, copy.end});
  return start;
}

void IniDocument::WriteRest(std::uint64_t offset,
                            const std::function<void(std::string_view)>& write) {
  // The sections removed, and the copies of each found from offset on.
  std::vector<std::size_t> removed;
  for (std::size_t i = 0; i < sections_.size(); ++i)
    if (sections_[i].removed) removed.push_back(i);
  std::vector<ByteRanges> found(removed.size());
  IniScanner scanner(
      removed.size(),
      [this, &removed](std::size_t k) -> std::string_view { return sections_[removed[k]].name; },
      [&found](std::size_t k) -> ByteRanges& { return found[k]; });
  // The scanner counts from offset. The copies it found, in the file's
  // order, and how many of each section's are queued.
  struct Queued {
    std::size_t section;
    std::size_t copy;
  };
  std::vector<Queued> queue;
  std::size_t next = 0;  // the first of queue not passed yet
  std::vector<std::size_t> queued(removed.size(), 0);
  // The bytes not yet written or dropped: those carried over from the
  // chunks before (a line that may still turn out a header; short), then
  // the chunk just fed.
  std::string carried;
  std::uint64_t at = 0;  // where carried begins

  // Writes or drops every byte before settled; chunk holds the bytes fed
  // last, from chunk_start on.
  const auto settle = [&](std::uint64_t settled, std::string_view chunk, std::uint64_t chunk_start) {
    const std::size_t fresh = queue.size();
    for (std::size_t k = 0; k < found.size(); ++k)
      for (; queued[k] < found[k].size(); ++queued[k]) queue.push_back({k, queued[k]});
    // Found by one chunk: in the order of the file.
    std::sort(queue.begin() + static_cast<std::ptrdiff_t>(fresh), queue.end(),
              [&](const Queued& a, const Queued& b) {
                return found[a.section][a.copy].start < found[b.section][b.copy].start;
              });
    const std::uint64_t from = at;
    // Writes the bytes from at to end.
    const auto keep = [&](std::uint64_t end) {
      if (end <= at) return;
      if (at < chunk_start) {
        const std::uint64_t stop = std::min(end, chunk_start);
        write(std::string_view(carried).substr(static_cast<std::size_t>(at - from),
                                               static_cast<std::size_t>(stop - at)));
        at = stop;
      }
      if (end > at)
        write(chunk.substr(static_cast<std::size_t>(at - chunk_start), static_cast<std::size_t>(end - at)));
      at = end;
    };
    while (at < settled) {
      if (next == queue.size()) {
        keep(settled);
        break;
      }
      const ByteRange copy = found[queue[next].section][queue[next].copy];
      if (copy.start >= settled) {
        keep(settled);
        break;
      }
      keep(copy.start);
      const bool open = copy.end == copy.start;
      if (open || copy.end > settled) {
        at = settled;  // dropped so far
        break;
      }
      at = std::max(at, copy.end);
      ++next;
    }
    // What is left for the chunks to come.
    if (at >= chunk_start) {
      carried.assign(chunk.substr(static_cast<std::size_t>(std::min<std::uint64_t>(at - chunk_start, chunk.size()))));
    } else {
      carried.erase(0, static_cast<std::size_t>(at - from));
      carried.append(chunk);
    }
  };

  // Read in larger chunks than a scan: what is read goes out again at once,
  // and a larger write costs less per byte (a scan's chunk is looked at
  // twice, and is better kept small enough for the processor's cache).
  std::string buffer(4 * chunk_size_, '\0');
  std::uint64_t fed = 0;
  while (const std::size_t got = source_(offset + fed, buffer.data(), buffer.size())) {
    const std::string_view chunk(buffer.data(), got);
    scanner.Feed(chunk);
    fed += got;
    settle(scanner.Settled(), chunk, fed - got);
  }
  scanner.Finish();
  settle(fed, {}, fed);
}
