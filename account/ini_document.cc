// The account file as the store works on it.
#include "account/ini_document.h"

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
  // A delete removes every copy, and a section added goes after the file's
  // last byte, whose line break the scan tells.
  for (const Section& section : sections_)
    if (section.edit.deleted || (section.found.copies.empty() && !section.edit.writes.empty()))
      FinishScan();
  std::vector<SectionChange> changes;
  for (const Section& section : sections_) changes.push_back({&section.found, &section.edit});
  return PlanNewFile(facts_, changes);
}
