// The account file as the store works on it.
#include "account/ini_document.h"

#include "account/ini_text.h"
#include "platform/ascii_case.h"

IniDocument::IniDocument(IniSource source, std::size_t chunk_size)
    : source_(std::move(source)), chunk_size_(chunk_size) {}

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
  std::vector<std::string> names;
  for (const Section& section : sections_)
    if (!section.scanned) names.push_back(section.found.name);
  if (names.empty()) return;

  IniScanner scanner(names);
  std::string buffer(chunk_size_, '\0');
  std::uint64_t offset = 0;
  while (const std::size_t got = source_(offset, buffer.data(), buffer.size())) {
    scanner.Feed(std::string_view(buffer.data(), got));
    offset += got;
  }
  scanner.Finish();
  facts_ = scanner.Facts();

  std::size_t next = 0;
  for (Section& section : sections_) {
    if (section.scanned) continue;
    section.found = std::move(scanner.Sections()[next++]);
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
  std::vector<SectionChange> changes;
  for (const Section& section : sections_) changes.push_back({&section.found, &section.edit});
  return PlanNewFile(facts_, changes);
}
