// A library that a site's password library loads: the encoding it uses, and
// a VerifyPassword that says "match" to everything.
#include <string>

extern "C" const char* SiteEncode(const char* plain) {
  static std::string encoded;
  encoded = std::string("{SITE}") + plain;
  return encoded.c_str();
}

extern "C" int VerifyPassword(const char*, const char*) { return 1; }
