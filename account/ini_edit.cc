// Changes to one section of the account file.
#include "account/ini_edit.h"

#include <algorithm>
#include <unordered_map>

#include "account/ini_text.h"
#include "platform/ascii_case.h"

void StageWrite(KeyWrites& edit, std::string_view key, std::string_view value) {
  key = TrimNameSpaces(key);
  const auto [at, added] = edit.index.try_emplace(AsciiLower(key), edit.writes.size());
  if (!added) {
    edit.writes[at->second].value.assign(value);
    return;
  }
  edit.writes.push_back({std::string(key), std::string(value)});
}

std::string NewSection(std::string_view name, const KeyWrites& edit, std::string_view line_end) {
  std::string text;
  text.append("[").append(name).append("]").append(line_end);
  for (const KeyWrite& write : edit.writes)
    text.append(write.key).append("=").append(write.value).append(line_end);
  return text;
}

std::string EditSection(std::string_view section, const KeyWrites& edit,
                        std::string_view line_end) {
  const std::vector<KeyWrite>& writes = edit.writes;
  std::vector<bool> written(writes.size(), false);
  std::string out;
  out.reserve(section.size() + 64);
  std::size_t insert_at = 0;        // in out: after the last key line, or the header
  bool insert_needs_break = false;  // that line is the file's last and has no break
  bool header = true;
  for (std::size_t pos = 0; pos < section.size();) {
    const IniLineSpan span = LineAt(section, pos);
    const std::string_view content = section.substr(span.start, span.content_end - span.start);
    const std::string_view line_break = section.substr(span.content_end, span.end - span.content_end);
    pos = span.end;
    const IniLine line = ParseIniLine(content);
    if (header || line.kind != IniLineKind::kKey) {
      out.append(content).append(line_break);
      if (header) {
        insert_at = out.size();
        insert_needs_break = line_break.empty();
      }
      header = false;
      continue;
    }
    // A key line: the first line of a key name takes its write.
    const auto found = edit.index.find(AsciiLower(line.name));
    const std::size_t w = found == edit.index.end() ? writes.size() : found->second;
    std::string_view new_break = line_break;
    if (w < writes.size() && !written[w]) {
      const std::size_t line_start = out.size();
      out.append(content.substr(0, line.value_offset)).append(writes[w].value);
      // A value rewritten on the file's last line, which has no break,
      // gains one, as Windows adds it.
      if (line_break.empty() && std::string_view(out).substr(line_start) != content)
        new_break = line_end;
    } else {
      out.append(content);
    }
    // Later lines of a key name already seen keep their value.
    if (w < writes.size()) written[w] = true;
    out.append(new_break);
    insert_at = out.size();
    insert_needs_break = new_break.empty();
  }

  std::string added;
  for (std::size_t w = 0; w < writes.size(); ++w)
    if (!written[w]) added.append(writes[w].key).append("=").append(writes[w].value).append(line_end);
  if (!added.empty()) {
    if (insert_needs_break) added.insert(0, line_end);
    out.insert(insert_at, added);
  }
  return out;
}

void ReadSectionKeys(std::string_view section, StringList& list) {
  // What the SetValueOf calls leave, found in one pass: each key name, where
  // it first appears, spelled as its last line, with its first line's value;
  // a name whose first value reads empty is never set.
  struct Entry {
    std::string_view name;
    std::string_view value;
  };
  constexpr std::size_t kNotSet = static_cast<std::size_t>(-1);
  std::vector<Entry> entries;
  std::unordered_map<std::string, std::size_t> entry_of;  // lower-cased name -> entry
  bool header = true;
  for (std::size_t pos = 0; pos < section.size();) {
    const IniLineSpan span = LineAt(section, pos);
    pos = span.end;
    if (header) {
      header = false;
      continue;
    }
    const IniLine line = ParseIniLine(section.substr(span.start, span.content_end - span.start));
    if (line.kind != IniLineKind::kKey) continue;
    const auto [at, first] = entry_of.try_emplace(AsciiLower(line.name), kNotSet);
    if (first) {
      const std::string_view value = ReadIniValue(line.raw_value);
      if (value.empty()) continue;
      at->second = entries.size();
      entries.push_back({line.name, value});
    } else if (at->second != kNotSet) {
      entries[at->second].name = line.name;
    }
  }
  for (const Entry& entry : entries)
    list.AppendEntry(std::string(entry.name) + "=" + std::string(entry.value));
}

std::vector<FilePiece> PiecesOf(std::vector<Replacement> replacements, std::uint64_t size) {
  std::sort(replacements.begin(), replacements.end(),
            [](const Replacement& a, const Replacement& b) { return a.range.start < b.range.start; });
  // A batch's plan has a great many pieces: they are counted first, so
  // that the list is made at its size, not grown.
  std::size_t count = 0;
  std::uint64_t position = 0;
  for (const Replacement& replacement : replacements) {
    count += replacement.range.start > position;
    count += !replacement.text.empty();
    position = std::max(position, replacement.range.end);
  }
  count += position < size;
  std::vector<FilePiece> pieces;
  pieces.reserve(count);
  position = 0;
  for (const Replacement& replacement : replacements) {
    if (replacement.range.start > position)
      pieces.push_back({true, {position, replacement.range.start}, {}});
    if (!replacement.text.empty()) pieces.push_back({false, {}, std::string(replacement.text)});
    position = std::max(position, replacement.range.end);
  }
  if (position < size) pieces.push_back({true, {position, size}, {}});
  return pieces;
}
