// Fuzzes the INI engine with any file and a run of calls the store can make
// (read a section, write a key, delete a section), and checks the result
// against a reference built here from the format's rules:
//   - every read, staged or from the new file, gives what the calls say;
//   - the new file is the old one with exactly these changes: every copy of
//     a deleted section gone; in the first copy of a written section, the
//     value of each written key's first line replaced (a last line without
//     a break gaining one) and the missing keys added after its last key
//     line; new sections at the end; new lines end in LF when every break
//     of the file is a lone LF, else in CR LF. So no byte outside the
//     changed lines moves, a deleted section leaves no copy, and no write
//     makes a section or key that was not asked for;
//   - the result does not depend on the size of the chunks the file is read in;
//   - the calls made in one document leave exactly the bytes that the same
//     calls leave when each is made alone, on the file the one before it
//     wrote. (The model of the new file's bytes above takes the calls
//     together: it is checked where that is the same as one after another,
//     on runs of calls that write or delete but not both.)
//
// Input: byte 0 gives the number of calls (1 to 16), four bytes per call
// follow (kind, section, key, value), then the file. Names and values are
// picked from fixed lists or from the file itself, and kept to what the tool
// can pass: no control characters, no "]" in a section name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "account/ini_document.h"
#include "account/ini_reference.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "ini_fuzz: %s %s\n", what, detail.c_str());
  std::abort();
}

using namespace ini_reference;

Keys ReadEngine(IniDocument& document, const std::string& section) {
  StringList list;
  document.ReadSection(section, list);
  Keys keys;
  for (std::size_t i = 0; i < list.EntryCount(); ++i) {
    const std::string name = list.NameAt(i);
    if (keys.count(Folded(name)) != 0) Fail("key read twice:", name);
    keys[Folded(name)] = list.ValueOf(name);
  }
  return keys;
}

// ---- The calls. ----

enum class Kind { kRead, kWrite, kDelete };

struct Call {
  Kind kind;
  std::string section;
  std::string key;
  std::string value;
};

// What the calls did to one section, in effect.
struct Touched {
  std::string name;  // the spelling of its first mention, spaces trimmed
  std::string added_name;  // the spelling of the write that added it at the end
  bool deleted = false;
  std::vector<std::pair<std::string, std::string>> writes;  // key spelling of the first write, last value
  Keys model;        // what a read gives now
};

const char* const kSections[] = {"USER=a", "USER=b", "USER=jdoe", "USER=\xe9t\xe9", "USER=a b"};
const char* const kKeys[] = {"Group",         "Password",      "Homedir",       "Enable",
                             "HideHidden",    "RelPaths",      "AlwaysAllowLogin", "OneLoginPerIP",
                             "LoginMesFile",  "access1",       "access2",       "tarvex"};
const char* const kValues[] = {"",           "staff",          "YES",        " padded ",
                               "\"quoted\"", "'single'",       "\"",         "a=b",
                               "[USER=a]",   ";not a comment", "\xff\x80",   "  ",
                               "\"\"",       "C:\\DATA,RWLCD", "1",          "'mixed\""};

// Text the tool can pass: no control characters.
std::string Printable(std::string_view text, bool section) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127 || (section && c == ']')) continue;
    out += c;
  }
  return out;
}

// Letter case flipped at the positions the mask picks.
std::string Recased(std::string text, unsigned mask) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (((mask >> (i % 5)) & 1) == 0) continue;
    if (c >= 'a' && c <= 'z') text[i] = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') text[i] = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Picks from the fixed list (low values) or from what the file holds.
template <std::size_t N>
std::string Pick(unsigned byte, const char* const (&fixed)[N], const std::vector<std::string>& found) {
  const unsigned index = byte & 0x1f;
  if (index < N || found.empty()) return fixed[index % N];
  return found[(index - N) % found.size()];
}

std::vector<Call> DecodeCalls(const std::uint8_t* data, std::size_t count,
                              const std::vector<Line>& lines) {
  std::vector<std::string> sections, keys, values;
  for (const Line& line : lines) {
    if (line.header) {
      std::string name = Printable(line.name, true);
      if (!TrimSpaces(name).empty()) sections.push_back(name);
    } else if (line.key) {
      const std::string name(TrimSpaces(Printable(line.name, false)));
      if (!name.empty() && name.front() != '[' && name.front() != ';' &&
          name.find('=') == std::string::npos)
        keys.push_back(name);
      values.push_back(Printable(line.content.substr(line.value_offset), false));
    }
  }

  std::vector<Call> calls;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* bytes = data + 4 * i;
    Call call;
    call.kind = bytes[0] % 4 == 0 ? Kind::kRead : bytes[0] % 4 == 3 ? Kind::kDelete : Kind::kWrite;
    call.section = Recased(Pick(bytes[1], kSections, sections), bytes[0] >> 3);
    if (bytes[1] & 0x20) call.section = " " + call.section + "  ";
    call.key = Recased(Pick(bytes[2], kKeys, keys), bytes[2] >> 5);
    call.value = Pick(bytes[3], kValues, values);
    calls.push_back(std::move(call));
  }
  return calls;
}

// ---- The expected new file. ----

// The first copy of a section with the writes applied: lines [0] is the header.
std::vector<Line> EditCopy(std::vector<Line> block, const Touched& touched, const std::string& line_end) {
  std::vector<bool> written(touched.writes.size(), false);
  std::size_t insert_after = 0;
  for (std::size_t i = 1; i < block.size(); ++i) {
    Line& line = block[i];
    if (!line.key) continue;
    insert_after = i;
    for (std::size_t w = 0; w < touched.writes.size(); ++w) {
      if (!Same(line.name, touched.writes[w].first)) continue;
      if (!written[w]) {
        const std::string before = line.content;
        line.content = line.content.substr(0, line.value_offset) + touched.writes[w].second;
        // A rewritten last line without a break gains one.
        if (line.brk.empty() && line.content != before) line.brk = line_end;
      }
      written[w] = true;
      break;
    }
  }
  std::vector<Line> added;
  for (std::size_t w = 0; w < touched.writes.size(); ++w) {
    if (written[w]) continue;
    Line line;
    line.content = touched.writes[w].first + "=" + touched.writes[w].second;
    line.brk = line_end;
    added.push_back(line);
  }
  if (!added.empty()) {
    if (block[insert_after].brk.empty()) block[insert_after].brk = line_end;
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(insert_after) + 1, added.begin(), added.end());
  }
  return block;
}

Touched* Find(std::vector<Touched>& touched, std::string_view name) {
  for (Touched& t : touched)
    if (Same(t.name, name)) return &t;
  return nullptr;
}

// The new file up to the sections added at its end.
std::string ExpectedInPlace(const std::vector<Line>& lines, std::vector<Touched>& touched,
                            const std::string& line_end, std::vector<bool>& has_copy) {
  std::vector<std::vector<Line>> blocks(1);  // blocks[0]: lines before the first header
  for (const Line& line : lines) {
    if (line.header) blocks.emplace_back();
    blocks.back().push_back(line);
  }
  std::string text = Join(blocks[0]);
  for (std::size_t b = 1; b < blocks.size(); ++b) {
    Touched* t = Find(touched, blocks[b][0].name);
    if (t == nullptr) {
      text += Join(blocks[b]);
      continue;
    }
    const std::size_t index = static_cast<std::size_t>(t - touched.data());
    const bool first = !has_copy[index];
    has_copy[index] = true;
    if (t->deleted) continue;
    text += first && !t->writes.empty() ? Join(EditCopy(blocks[b], *t, line_end)) : Join(blocks[b]);
  }
  return text;
}

std::string NewText(const std::string& old, const NewFilePlan& plan, IniDocument& document) {
  if (!plan.changed) return old;
  std::string text;
  for (const FilePiece& piece : plan.pieces)
    text += piece.from_file ? old.substr(static_cast<std::size_t>(piece.range.start),
                                         static_cast<std::size_t>(piece.range.end - piece.range.start))
                            : piece.text;
  if (plan.rest) document.WriteRest(*plan.rest, [&text](std::string_view bytes) { text += bytes; });
  return text;
}

IniDocument Over(std::shared_ptr<const std::string> bytes, std::size_t chunk) {
  return IniDocument(
      [bytes](std::uint64_t offset, char* buffer, std::size_t size) -> std::size_t {
        if (offset >= bytes->size()) return 0;
        return bytes->copy(buffer, size, static_cast<std::size_t>(offset));
      },
      bytes->size(), chunk);
}

// True when a header of the lines names the section.
bool HasHeader(const std::vector<Line>& lines, std::string_view name) {
  for (const Line& line : lines)
    if (line.header && Same(line.name, name)) return true;
  return false;
}

std::string Show(const Keys& keys) {
  std::string text;
  for (const auto& [name, value] : keys) text += name + "=" + value + "|";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t count = data[0] % 16u + 1;
  if (size < 1 + 4 * count) return 0;
  auto old = std::make_shared<const std::string>(reinterpret_cast<const char*>(data) + 1 + 4 * count,
                                                 size - 1 - 4 * count);
  const std::vector<Line> old_lines = SplitLines(*old);
  const std::vector<Call> calls = DecodeCalls(data + 1, count, old_lines);
  const bool utf16 = IsUtf16(*old);
  // New lines end in LF when every break of the file is a lone LF, else in CR LF.
  const bool lf_only = old->find('\r') == std::string::npos && old->find('\n') != std::string::npos;
  const std::string line_end = lf_only ? "\n" : "\r\n";

  std::string first_text;
  std::vector<Touched> touched;
  const std::size_t chunk_sizes[] = {1 + data[0] / 16u, 64 * 1024};
  for (const std::size_t chunk : chunk_sizes) {
    touched.clear();
    IniDocument document = Over(old, chunk);
    for (const Call& call : calls) {
      const std::string name(TrimSpaces(call.section));
      Touched* t = Find(touched, name);
      if (t == nullptr) {
        touched.push_back({name, {}, false, {}, ReadReference(old_lines, name)});
        t = &touched.back();
      }
      switch (call.kind) {
        case Kind::kRead: {
          const Keys read = ReadEngine(document, call.section);
          const Keys expected = utf16 ? Keys{} : t->model;
          if (read != expected) Fail("staged read:", Show(read) + " expected " + Show(expected));
          break;
        }
        case Kind::kDelete:
          document.DeleteSection(call.section);
          t->deleted = true;
          t->writes.clear();
          t->model.clear();
          break;
        case Kind::kWrite: {
          document.WriteKey(call.section, call.key, call.value);
          // A section that is not there is added, spelled as this write spells it.
          if (t->writes.empty() && (t->deleted || !HasHeader(old_lines, name))) t->added_name = name;
          const std::string key(TrimSpaces(call.key));
          bool found = false;
          for (auto& write : t->writes) {
            if (Same(write.first, key)) {
              write.second = call.value;
              found = true;
            }
          }
          if (!found) t->writes.emplace_back(key, call.value);
          const std::string value = ValueRead(call.value);
          if (value.empty())
            t->model.erase(Folded(key));
          else
            t->model[Folded(key)] = value;
          break;
        }
      }
    }
    const NewFilePlan plan = document.Plan();
    const std::string text = NewText(*old, plan, document);
    if (chunk == chunk_sizes[0])
      first_text = text;
    else if (text != first_text)
      Fail("the chunk size changed the new file");
  }
  // The store refuses to write a UTF-16 file; reads of it give nothing (checked above).
  if (utf16) return 0;

  // The calls one after another, each alone on the file the one before it
  // wrote.
  std::string one_after_another = *old;
  bool writes = false;
  bool deletes = false;
  for (const Call& call : calls) {
    if (call.kind == Kind::kRead) continue;
    auto before = std::make_shared<const std::string>(one_after_another);
    IniDocument alone = Over(before, 64 * 1024);
    if (call.kind == Kind::kDelete) {
      alone.DeleteSection(call.section);
      deletes = true;
    } else {
      alone.WriteKey(call.section, call.key, call.value);
      writes = true;
    }
    one_after_another = NewText(*before, alone.Plan(), alone);
  }
  if (first_text != one_after_another)
    Fail("the calls made together differ from the calls made one after another:", first_text);

  // The new file: the old one changed in place, then the new sections.
  if (!(writes && deletes)) {
    std::vector<bool> has_copy(touched.size(), false);
    std::string expected = ExpectedInPlace(old_lines, touched, line_end, has_copy);
    if (first_text.compare(0, expected.size(), expected) != 0 || first_text.size() < expected.size())
      Fail("bytes outside the changed lines moved, or a line was changed that was not asked for");
    std::string_view tail = std::string_view(first_text).substr(expected.size());
    std::vector<std::string> added;
    for (std::size_t i = 0; i < touched.size(); ++i) {
      const Touched& t = touched[i];
      if (t.writes.empty() || (has_copy[i] && !t.deleted)) continue;
      std::string section = "[" + t.added_name + "]" + line_end;
      for (const auto& [key, value] : t.writes) section += key + "=" + value + line_end;
      added.push_back(section);
    }
    if (!added.empty() && !expected.empty() && !IsBreak(expected.back())) {
      if (tail.substr(0, line_end.size()) != line_end) Fail("no line break before the new sections");
      tail.remove_prefix(line_end.size());
    }
    // The new sections, in any order.
    while (!tail.empty()) {
      bool matched = false;
      for (std::string& section : added) {
        if (!section.empty() && tail.substr(0, section.size()) == section) {
          tail.remove_prefix(section.size());
          section.clear();
          matched = true;
          break;
        }
      }
      if (!matched) Fail("text at the end that no call asked for:", std::string(tail));
    }
    for (const std::string& section : added)
      if (!section.empty()) Fail("section not added:", section);
  }

  // Reads from the new file give what the calls say, by the reference and by the engine.
  const std::vector<Line> new_lines = SplitLines(first_text);
  auto now = std::make_shared<const std::string>(first_text);
  IniDocument written = Over(now, 4096);
  // A new file whose first bytes look like UTF-16 (an old one whose first
  // section went, leaving a "[" and a NUL first) reads as nothing.
  const bool now_utf16 = IsUtf16(first_text);
  for (const Touched& t : touched) {
    if (ReadReference(new_lines, t.name) != t.model) Fail("written keys do not read back in", t.name);
    if (ReadEngine(written, t.name) != (now_utf16 ? Keys{} : t.model))
      Fail("the engine reads the new file wrongly in", t.name);
    if (t.deleted && t.writes.empty())
      for (const Line& line : new_lines)
        if (line.header && Same(line.name, t.name)) Fail("a deleted section survived:", t.name);
  }
  return 0;
}
