// Outside text made safe for a terminal; the same on every system.
#include "platform/terminal_text.h"

std::string ByteEscape(unsigned char byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  return {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0x0f]};
}

std::string Printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // A terminal that reads UTF-8 takes C2 9B as the one-character form of
    // ESC [, which starts a command as the two bytes do.
    const bool c1 = byte == 0xc2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9f;
    if (c1) {
      shown += ByteEscape(byte);
      shown += ByteEscape(static_cast<unsigned char>(text[++i]));
    } else if (byte < 32 || byte == 127) {
      shown += ByteEscape(byte);
    } else {
      shown += text[i];
    }
  }
  return shown;
}
