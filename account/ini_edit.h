// Changes to one section of the account file, and the new file as pieces of
// the old one and new text. Pure: no file, no system call.
//
// Writing follows the Windows profile functions, one call after another: an
// existing key (its first line, when the section holds it twice) keeps its
// line and the text up to its "=", and takes the new value; a new key goes
// right after the section's last key line (after the header when it has
// none); a new section goes at the end of the file, after a line break when
// the file lacks a final one. Values are written exactly as given. New lines
// end in the line break the file's lines call for (see IniFileFacts), and so
// does a value rewritten on the file's last line when it had none. Nothing
// else moves.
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

// Writes to one section, made at once: the same as writing them one after
// another, in time linear in their number. One write per key name, letter
// case ignored: the spelling of its first write, the value of its last.
struct KeyWrites {
  std::vector<KeyWrite> writes;
  // The index in writes of each key name, lower-cased.
  std::unordered_map<std::string, std::size_t> index;
};

// Stages key = value (key without the spaces around it).
void StageWrite(KeyWrites& edit, std::string_view key, std::string_view value);

// The section (its text, starting with its header line) with the writes
// made; new lines end in line_end.
std::string EditSection(std::string_view section, const KeyWrites& edit,
                        std::string_view line_end);

// A new section of that name holding the writes, each line ended by
// line_end.
std::string NewSection(std::string_view name, const KeyWrites& edit, std::string_view line_end);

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

// A stretch of the old file that the new one replaces: by text, or by
// nothing (a removal); an empty range inserts the text at its start. The
// text is a view of the caller's, valid until the pieces are made: a
// batch's plan may hold a great many replacements.
struct Replacement {
  ByteRange range;
  std::string_view text;
};

// The pieces of the new file that the replacements (apart from each other,
// in any order) make of the old file's bytes [0, size).
std::vector<FilePiece> PiecesOf(std::vector<Replacement> replacements, std::uint64_t size);
