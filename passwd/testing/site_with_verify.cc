// A site's password library with both exports: it encodes as "{SITE}" and
// the plain password, and answers 7 (neither match nor no match) for "odd".
#include <string>

#include "passwd/passwd.h"

extern "C" const char* MakePassword(const char* plain) {
  static std::string encoded;
  encoded = std::string("{SITE}") + plain;
  return encoded.c_str();
}

extern "C" int VerifyPassword(const char* password, const char* encoded) {
  if (std::string(password) == "odd") return 7;
  return std::string("{SITE}") + password == encoded ? 1 : 0;
}
