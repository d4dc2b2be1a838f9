// Telling an account file written as UTF-16 from 8-bit text.
#include "account/utf16_text.h"

bool LooksLikeUtf16(std::string_view head) {
  head = head.substr(0, kUtf16SampleBytes);
  if (head.size() < 2) return false;
  if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") return true;
  const std::size_t pairs = head.size() / 2;
  std::size_t nul_second = 0;  // little-endian units of one byte
  std::size_t nul_first = 0;   // big-endian
  for (std::size_t i = 0; i < pairs; ++i) {
    const bool first = head[2 * i] == '\0';
    const bool second = head[2 * i + 1] == '\0';
    nul_second += !first && second;
    nul_first += first && !second;
  }
  const bool starts_little = head[0] != '\0' && head[1] == '\0';
  const bool starts_big = head[0] == '\0' && head[1] != '\0';
  return (starts_little && 2 * nul_second > pairs) || (starts_big && 2 * nul_first > pairs);
}
