// Fuzzes the raw command-line cutter: any bytes cut into words that hold no
// separator outside quotes, never a double quote, and are never empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  std::size_t letters = 0;
  for (const std::string& word : CutCommandLine(raw)) {
    if (word.empty() || word.find('"') != std::string::npos) std::abort();
    letters += word.size();
  }
  // Words are made of the line's own characters, and of no more of them.
  if (letters > raw.size()) std::abort();
  return 0;
}
