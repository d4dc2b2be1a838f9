// The list of "name=value" entries.
#include "platform/string_list.h"

#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/secret_memory.h"

namespace {

// With no "=", find gives npos, which std::min caps at the size, so the whole entry becomes the
// name.
std::string_view NameOf(std::string_view entry) {
  return entry.substr(0, std::min(entry.find('='), entry.size()));
}

}  // namespace

void StringList::AppendEntry(std::string entry) { entries_.push_back(std::move(entry)); }

void StringList::AppendEntry(std::string_view name, std::string_view value) {
  std::string& entry = entries_.emplace_back();
  // Reserving the full length first keeps the three appends from reallocating: "-u" and "jdoe"
  // reserve 7 bytes.
  entry.reserve(name.size() + 1 + value.size());
  entry.append(name).append(1, '=').append(value);
}

void StringList::WipeAndClear() {
  // Each string is wiped over its capacity, which covers the bytes past the end of its current
  // text.
  for (std::string& entry : entries_) WipeSecret(entry.data(), entry.capacity());
  entries_.clear();
  // clear() keeps the vector's buffer, so the bytes that the destroyed string objects occupied are
  // overwritten too.
  WipeSecret(entries_.data(), entries_.capacity() * sizeof(std::string));
}

void StringList::ReplaceEntry(std::size_t index, std::string entry) {
  entries_[index] = std::move(entry);
}

std::string StringList::NameAt(std::size_t index) const {
  const std::string& entry = entries_[index];
  // An entry without "=" has no name.
  const std::size_t equals = entry.find('=');
  return equals == std::string::npos ? std::string() : entry.substr(0, equals);
}

std::size_t StringList::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string_view entry = entries_[i];
    // Entries without "=" are skipped, so "x" matches no name, not even "x", while "=v" matches
    // the empty name.
    if (entry.find('=') != std::string_view::npos &&
        EqualsIgnoringAsciiCase(NameOf(entry), name))
      return i;
  }
  return entries_.size();
}

std::string StringList::ValueOf(std::string_view name) const {
  return std::string(ValueViewOf(name));
}

std::string_view StringList::ValueViewOf(std::string_view name) const {
  const std::size_t index = IndexOfName(name);
  if (index == entries_.size()) return {};
  const std::string_view entry = entries_[index];
  // The entry is known to hold "=", and only the first one splits: "-p=a=b" gives "a=b".
  return entry.substr(entry.find('=') + 1);
}

void StringList::SetValueOf(std::string_view name, std::string_view value) {
  const std::size_t index = IndexOfName(name);
  if (value.empty()) {
    if (index < entries_.size())
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    return;
  }
  // The entry is built from the name as passed, so setting "-U" over "-u=1" writes "-U=x".
  std::string entry(name);
  entry.append("=").append(value);
  if (index < entries_.size())
    entries_[index] = std::move(entry);
  else
    entries_.push_back(std::move(entry));
}
