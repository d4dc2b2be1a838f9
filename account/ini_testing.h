// Helpers for the engine's tests: the engine over bytes held in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "account/ini_document.h"

// Chunk sizes every case is read with: a chunk's end falls everywhere,
// between the CR and the LF of a line break included.
inline const std::vector<std::size_t> kChunkSizes = {1, 2, 3, 7, 64 * 1024};

// A source over a copy of text.
inline IniSource SourceOver(const std::string& text) {
  auto bytes = std::make_shared<const std::string>(text);
  return [bytes](std::uint64_t offset, char* buffer, std::size_t size) -> std::size_t {
    if (offset >= bytes->size()) return 0;
    return bytes->copy(buffer, size, static_cast<std::size_t>(offset));
  };
}

// A document over a copy of text, read chunk_size bytes at a time.
inline IniDocument DocumentOver(const std::string& text, std::size_t chunk_size) {
  return IniDocument(SourceOver(text), text.size(), chunk_size);
}

// The bytes of the new file the document's plan makes of old (old itself
// when it changes nothing), the rest it writes included.
inline std::string NewText(const std::string& old, const NewFilePlan& plan, IniDocument& document) {
  if (!plan.changed) return old;
  std::string text;
  for (const FilePiece& piece : plan.pieces) {
    if (piece.from_file)
      text += old.substr(static_cast<std::size_t>(piece.range.start),
                         static_cast<std::size_t>(piece.range.end - piece.range.start));
    else
      text += piece.text;
  }
  if (plan.rest) document.WriteRest(*plan.rest, [&text](std::string_view bytes) { text += bytes; });
  return text;
}

// The bytes of a string literal, NULs included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// The list's entries, each followed by "|".
inline std::string Entries(const StringList& list) {
  std::string joined;
  for (std::size_t i = 0; i < list.EntryCount(); ++i) joined += list.EntryAt(i) + "|";
  return joined;
}

// What the store reads back for the section.
inline std::string ReadBack(const std::string& text, const std::string& section,
                            std::size_t chunk_size) {
  IniDocument document = DocumentOver(text, chunk_size);
  StringList list;
  document.ReadSection(section, list);
  return Entries(list);
}

// One call on the store: a key written, or a section deleted (key empty).
struct IniCall {
  std::string section;
  std::string key;
  std::string value;
  bool deletes = false;
};

inline IniCall Write(std::string section, std::string key, std::string value) {
  return {std::move(section), std::move(key), std::move(value), false};
}
inline IniCall Delete(std::string section) { return {std::move(section), {}, {}, true}; }

inline void Stage(IniDocument& document, const std::vector<IniCall>& calls) {
  for (const IniCall& call : calls) {
    if (call.deletes)
      document.DeleteSection(call.section);
    else
      document.WriteKey(call.section, call.key, call.value);
  }
}
