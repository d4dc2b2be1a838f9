// Cutting a raw command line into parameters; the same on every system.
#include "platform/parameters.h"

namespace {

constexpr bool IsSeparator(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

}  // namespace

std::vector<std::string> CutCommandLine(std::string_view raw) {
  // The line ends at its first NUL, as a C string would.
  raw = raw.substr(0, raw.find('\0'));
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    while (at < raw.size() && IsSeparator(raw[at])) ++at;
    if (raw.compare(at, 2, "\"\"") == 0) {
      at += 2;
      continue;
    }
    std::string word;
    while (at < raw.size() && !IsSeparator(raw[at])) {
      if (raw[at] != '"') {
        word += raw[at++];
        continue;
      }
      const std::size_t close = raw.find('"', at + 1);
      const std::size_t end = close == std::string_view::npos ? raw.size() : close;
      word.append(raw.substr(at + 1, end - at - 1));
      at = close == std::string_view::npos ? raw.size() : close + 1;
    }
    // The words end at the first empty one. Only the end of the line gives
    // one (a lone quote there included): an empty pair at the start of a word
    // was skipped above.
    if (word.empty()) break;
    words.push_back(std::move(word));
  }
  return words;
}

std::string ReadIntoGrowingBuffer(const std::function<long(char* buffer, std::size_t size)>& fill) {
  std::string text(260, '\0');
  for (;;) {
    const long length = fill(text.data(), text.size());
    if (length < 0) return "";
    if (static_cast<std::size_t>(length) < text.size()) {
      text.resize(static_cast<std::size_t>(length));
      return text;
    }
    text.resize(text.size() * 2);
  }
}
