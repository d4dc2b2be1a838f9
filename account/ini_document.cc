// The account file as the store works on it.
#include "account/ini_document.h"

#include <algorithm>

#include "account/ini_text.h"
#include "platform/ascii_case.h"

IniDocument::IniDocument(IniSource source, std::uint64_t size, std::size_t chunk_size)
    : source_(std::move(source)), size_(size), chunk_size_(chunk_size) {}

IniDocument::Section& IniDocument::SectionNamed(std::string_view name) {
  name = TrimNameSpaces(name);
  const auto [at, added] = index_.try_emplace(AsciiLower(name), sections_.size());
  if (!added) return sections_[at->second];
  Section section;
  section.found.name.assign(name);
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
  std::vector<std::string> names;
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (sections_[i].scanned) continue;
    names.push_back(sections_[i].found.name);
    indices.push_back(i);
  }
  if (names.empty()) return;

  auto scanner = std::make_unique<IniScanner>(names);
  offset_ = 0;
  const bool complete = Feed(*scanner, false);
  unfinished_sections_ = std::move(indices);
  TakeFindings(*scanner, complete);
  if (!complete) unfinished_ = std::move(scanner);

  for (const std::size_t i : unfinished_sections_) {
    Section& section = sections_[i];
    section.scanned = true;
    // The first copy's own bytes: the only part of the file kept.
    if (section.found.copies.empty()) continue;
    const ByteRange first = section.found.copies.front();
    section.found.first.resize(static_cast<std::size_t>(first.end - first.start));
    std::size_t have = 0;
    while (have < section.found.first.size()) {
      const std::size_t got = source_(first.start + have, section.found.first.data() + have,
                                      section.found.first.size() - have);
      if (got == 0) break;
      have += got;
    }
    section.found.first.resize(have);
  }
  if (complete) unfinished_sections_.clear();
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
  std::vector<SectionCopies>& found = scanner.Sections();
  for (std::size_t k = 0; k < unfinished_sections_.size(); ++k)
    sections_[unfinished_sections_[k]].found.copies = found[k].copies;
}

void IniDocument::FinishScan() {
  if (!unfinished_) return;
  Feed(*unfinished_, true);
  TakeFindings(*unfinished_, true);
  unfinished_.reset();
  unfinished_sections_.clear();
}

void IniDocument::ReadSection(std::string_view section_name, StringList& list) {
  Section& section = SectionNamed(section_name);
  Scan();
  if (facts_.utf16) return;
  // Nothing staged: the first copy as read is the section (empty when none).
  if (!section.edit.deleted && section.edit.writes.empty()) {
    ReadSectionKeys(section.found.first, list);
    return;
  }
  ReadSectionKeys(EditedSection(section.found, section.edit, facts_.line_end), list);
}

void IniDocument::PrepareSections(const std::vector<std::string>& sections) {
  for (const std::string& name : sections) SectionNamed(name);
  Scan();
}

void IniDocument::WriteKey(std::string_view section, std::string_view key,
                           std::string_view value) {
  StageWrite(SectionNamed(section).edit, key, value);
}

void IniDocument::DeleteSection(std::string_view section) {
  StageDelete(SectionNamed(section).edit);
}

bool IniDocument::HasEdits() const {
  for (const Section& section : sections_)
    if (section.edit.deleted || !section.edit.writes.empty()) return true;
  return false;
}

NewFilePlan IniDocument::Plan() {
  Scan();
  bool appends = false;
  bool deletes = false;
  for (const Section& section : sections_) {
    // A section deleted and written again is added at the end.
    if ((section.edit.deleted || section.found.copies.empty()) && !section.edit.writes.empty())
      appends = true;
    if (section.edit.deleted && !section.found.copies.empty()) deletes = true;
  }
  // What is added goes after the file's last byte, whose line break the
  // scan tells.
  if (appends) FinishScan();
  std::vector<SectionChange> changes;
  // A delete has the rest of the file written as it is read, when what the
  // rest holds needs nothing but dropping copies: every section written
  // has its first copy before it (one scanned earlier may lie further on).
  const std::uint64_t rest = unfinished_ && deletes ? RestStart() : 0;
  if (unfinished_ && deletes) {
    for (const Section& section : sections_)
      if (!section.edit.deleted && !section.edit.writes.empty() &&
          section.found.copies.front().start >= rest)
        FinishScan();
  }
  // Otherwise the scan so far tells all the plan needs (its size being the
  // file's).
  if (!unfinished_ || !deletes) {
    for (const Section& section : sections_) changes.push_back({&section.found, &section.edit});
    return PlanNewFile(facts_, changes);
  }
  // The pieces up to the rest, then the rest: a delete changes the file.
  std::vector<SectionCopies> before(sections_.size());
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    before[i].name = sections_[i].found.name;
    before[i].first = sections_[i].found.first;
    for (const ByteRange& copy : sections_[i].found.copies)
      if (copy.start < rest) before[i].copies.push_back(copy);
    changes.push_back({&before[i], &sections_[i].edit});
  }
  IniFileFacts facts = facts_;
  facts.size = rest;
  NewFilePlan plan = PlanNewFile(facts, changes);
  // Nothing before the rest changes: it is copied whole.
  if (!plan.changed && rest > 0) plan.pieces.push_back({true, {0, rest}, {}});
  plan.changed = true;
  plan.rest = rest;
  return plan;
}

std::uint64_t IniDocument::RestStart() const {
  std::uint64_t start = 0;
  for (const std::size_t i : unfinished_sections_)
    for (const ByteRange& copy : sections_[i].found.copies)
      // An open copy's end is its start.
      start = std::max({start, copy.start, copy.end});
  return start;
}

void IniDocument::WriteRest(std::uint64_t offset,
                            const std::function<void(std::string_view)>& write) {
  std::vector<std::string> names;
  for (const Section& section : sections_)
    if (section.edit.deleted) names.push_back(section.found.name);
  IniScanner scanner(names);
  // The scanner counts from offset. The copies it found, in the file's
  // order, and how many of each section's are queued.
  struct Queued {
    std::size_t section;
    std::size_t copy;
  };
  std::vector<Queued> queue;
  std::size_t next = 0;  // the first of queue not passed yet
  std::vector<std::size_t> queued(names.size(), 0);
  // The bytes not yet written or dropped: those carried over from the
  // chunks before (a line that may still turn out a header; short), then
  // the chunk just fed.
  std::string carried;
  std::uint64_t at = 0;  // where carried begins

  // Writes or drops every byte before settled; chunk holds the bytes fed
  // last, from chunk_start on.
  const auto settle = [&](std::uint64_t settled, std::string_view chunk, std::uint64_t chunk_start) {
    std::vector<SectionCopies>& found = scanner.Sections();
    const std::size_t fresh = queue.size();
    for (std::size_t k = 0; k < found.size(); ++k)
      for (; queued[k] < found[k].copies.size(); ++queued[k]) queue.push_back({k, queued[k]});
    // Found by one chunk: in the order of the file.
    std::sort(queue.begin() + static_cast<std::ptrdiff_t>(fresh), queue.end(),
              [&](const Queued& a, const Queued& b) {
                return found[a.section].copies[a.copy].start < found[b.section].copies[b.copy].start;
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
      const ByteRange copy = found[queue[next].section].copies[queue[next].copy];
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
