// An ordered list of "name=value" entries: the option list of the run, and
// the lines read back from an account section.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Entries keep their order; duplicates are allowed and nothing is sorted.
// The name of an entry is its text before the first "=" (empty when it has
// none), its value the text after it. Names match without regard to ASCII
// letter case.
class StringList {
 public:
  std::size_t EntryCount() const { return entries_.size(); }

  // Appends the entry at the end, duplicates included.
  void AppendEntry(std::string entry);
  // Appends name + "=" + value, made at its full size in its place: the
  // text is not copied on the way.
  void AppendEntry(std::string_view name, std::string_view value);

  // Makes room for count entries in all: appending up to that many moves
  // none, so a list that holds a password leaves no copy of it in memory
  // it outgrew.
  void Reserve(std::size_t count) { entries_.reserve(count); }

  // The whole entry at index (0-based, below EntryCount()).
  const std::string& EntryAt(std::size_t index) const { return entries_[index]; }

  // Replaces the whole entry at index; its position does not change.
  void ReplaceEntry(std::size_t index, std::string entry);

  // The entry's text before its first "="; empty when it has none.
  std::string NameAt(std::size_t index) const;

  // The value of the first entry of that name; empty when there is none.
  std::string ValueOf(std::string_view name) const;
  // The same, as a view into the entry, valid until the list changes.
  std::string_view ValueViewOf(std::string_view name) const;

  // A non-empty value replaces the first entry of that name in place (as
  // name + "=" + value) or is appended when there is none; an empty value
  // removes the first entry of that name, if any.
  void SetValueOf(std::string_view name, std::string_view value);

  void Clear() { entries_.clear(); }

  // Wipes every entry and every byte of the list's storage, then empties
  // the list: for a list that held a password. (Entries moved within the
  // list, when one before them is removed, leave bytes in its storage.)
  void WipeAndClear();

 private:
  // Index of the first entry of that name, or EntryCount() when none.
  std::size_t IndexOfName(std::string_view name) const;

  std::vector<std::string> entries_;
};
