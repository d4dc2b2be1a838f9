// Fuzzes the INI engine with any file: the first byte picks the calls. The
// result does not depend on where the chunks end, the written values read
// back from the new file, and a deleted section is gone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "account/ini_document.h"

namespace {

IniDocument Over(std::shared_ptr<const std::string> bytes, std::size_t chunk) {
  return IniDocument(
      [bytes](std::uint64_t offset, char* buffer, std::size_t size) -> std::size_t {
        if (offset >= bytes->size()) return 0;
        return bytes->copy(buffer, size, static_cast<std::size_t>(offset));
      },
      chunk);
}

std::string NewText(const std::string& old, const NewFilePlan& plan) {
  if (!plan.changed) return old;
  std::string text;
  for (const FilePiece& piece : plan.pieces)
    text += piece.from_file ? old.substr(static_cast<std::size_t>(piece.range.start),
                                         static_cast<std::size_t>(piece.range.end - piece.range.start))
                            : piece.text;
  return text;
}

// Stages the calls that the byte picks.
void Stage(IniDocument& document, unsigned pick) {
  StringList ignored;
  document.ReadSection("USER=a", ignored);
  if (pick & 1) document.DeleteSection("USER=b");
  if (pick & 2) document.WriteKey("USER=a", "Group", "staff");
  if (pick & 4) document.WriteKey("user=A", "tarvex", "1");
  if (pick & 8) document.DeleteSection("USER=a");
  if (pick & 16) document.WriteKey("USER=a", "k", " \"v\" ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned pick = data[0];
  auto old = std::make_shared<const std::string>(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string first;
  for (const std::size_t chunk : {std::size_t{1} + pick % 5, std::size_t{4096}}) {
    IniDocument document = Over(old, chunk);
    Stage(document, pick);
    const std::string text = NewText(*old, document.Plan());
    if (first.empty()) first = text;
    if (text != first) std::abort();
  }

  auto now = std::make_shared<const std::string>(first);
  IniDocument written = Over(now, 4096);
  StringList a;
  written.ReadSection("USER=a", a);
  // A UTF-16 file reads as nothing (and the store refuses to edit it).
  if (written.Facts().utf16) return 0;
  if (pick & 16 && a.ValueOf("k") != "v") std::abort();
  if ((pick & 16) == 0 && pick & 8 && a.EntryCount() != 0) std::abort();
  if ((pick & 8) == 0 && pick & 2 && a.ValueOf("group") != "staff") std::abort();
  StringList b;
  written.ReadSection("USER=b", b);
  if (pick & 1 && b.EntryCount() != 0) std::abort();
  return 0;
}
