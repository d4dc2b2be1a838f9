// Cutting a raw command line into parameters; the same on every system.
#include "platform/parameters.h"

namespace {

constexpr bool IsSeparator(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

// Where the word that starts at `at` ends in the raw line: at the first
// separator outside a quoted stretch.
std::size_t WordEnd(std::string_view raw, std::size_t at) {
  bool quoted = false;
  for (; at < raw.size(); ++at) {
    if (raw[at] == '"')
      quoted = !quoted;
    else if (!quoted && IsSeparator(raw[at]))
      break;
  }
  return at;
}

}  // namespace

std::vector<std::string> CutCommandLine(std::string_view raw) {
  // The line ends at its first NUL, as a C string would.
  raw = raw.substr(0, raw.find('\0'));
  // Each word, and the list of them, is made at its full size at once: a
  // word that grows or moves leaves its bytes behind, and a batch line's
  // words may hold a password.
  std::size_t most = 0;
  for (std::size_t at = 0;; ++most) {
    while (at < raw.size() && IsSeparator(raw[at])) ++at;
    if (at == raw.size()) break;
    at = WordEnd(raw, at);
  }
  std::vector<std::string> words;
  words.reserve(most);
  std::size_t at = 0;
  for (;;) {
    while (at < raw.size() && IsSeparator(raw[at])) ++at;
    if (raw.compare(at, 2, "\"\"") == 0) {
      at += 2;
      continue;
    }
    std::string word;
    word.reserve(WordEnd(raw, at) - at);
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
