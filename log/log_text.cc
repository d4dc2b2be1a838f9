// What the run log writes of the texts it is given.
#include "log/log_text.h"

std::string WithoutControlCharacters(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32 || c == '\x7f') c = '?';
  return shown;
}
