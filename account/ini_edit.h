// Changes to sections of the account file: staged, read back, and laid out
// as the new file, made of ranges of the old file and new text. Pure: no
// file, no system call.
//
// Writing follows the Windows profile functions: an existing key (its first
// line, when the section holds it twice) keeps its line and the text up to
// its "=", and takes the new value; a new key goes right after the section's
// last key line (after the header when it has none); a new section goes at
// the end of the file, after a line break when the file lacks a final one.
// Values are written exactly as given. Of duplicate sections the first is
// read and written; a delete removes every copy, each with all its lines.
// New lines end in the line break IniFileFacts::line_end names, and so does
// a value rewritten on the file's last line when it had none. Nothing else
// moves.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "account/ini_scan.h"
#include "platform/string_list.h"

struct KeyWrite {
  std::string key;
  std::string value;
};

// The changes staged on one section, in effect. When deleted, every copy
// goes, and the writes (those staged after the delete) make a new section
// at the end of the file; otherwise they apply to the first copy, or make a
// new section when there is none. One write per key name, letter case
// ignored: the spelling of its first write, the value of its last.
struct SectionEdit {
  bool deleted = false;
  std::vector<KeyWrite> writes;
  // The index in writes of each key name, lower-cased: staging and applying
  // stay linear in the number of keys.
  std::unordered_map<std::string, std::size_t> index;
};

// Stages key = value (key without the spaces around it).
void StageWrite(SectionEdit& edit, std::string_view key, std::string_view value);
// Stages the removal of every copy; earlier writes are dropped.
void StageDelete(SectionEdit& edit);

// The section as it stands once the edit is made: its first copy with the
// writes applied, or a new section, or nothing. Starts with the header line.
std::string EditedSection(const SectionCopies& found, const SectionEdit& edit,
                          std::string_view line_end);

// Fills list, empty when passed, as calling SetValueOf(the key's name, the
// value of the section's first key line of that name, as read) for each
// key line of the section (text starting with its header line), in order,
// would: one line key=value per distinct key name whose value reads
// non-empty, where that name first appears, spelled as its last line. Takes
// time linear in the number of key lines.
void ReadSectionKeys(std::string_view section, StringList& list);

// One stretch of the new file: a range of the old file, or new text.
struct FilePiece {
  bool from_file = false;
  ByteRange range;
  std::string text;
};

struct NewFilePlan {
  bool changed = false;  // false: the file stays as it is, pieces is empty
  std::vector<FilePiece> pieces;
  // Where the pieces end in the file when its rest follows them, written by
  // IniDocument::WriteRest (the rest is read once, as it is written).
  std::optional<std::uint64_t> rest;
};

// One section's scan and its edit.
struct SectionChange {
  const SectionCopies* found = nullptr;
  const SectionEdit* edit = nullptr;
};

// The new file that the edits make of the scanned one.
NewFilePlan PlanNewFile(const IniFileFacts& facts, const std::vector<SectionChange>& changes);
