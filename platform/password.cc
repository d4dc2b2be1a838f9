// The binding to the password library; the same on every system. The
// library is bound by name when the process loads, so a process without it
// never reaches this code; its optional export is looked up when needed.
#include "platform/password.h"

#include "passwd/passwd.h"
#include "platform/password_library.h"
#include "platform/runtime_error.h"

std::string EncodePassword(const char* plain) {
  const char* returned = MakePassword(plain);
  if (returned == nullptr || returned[0] == '\0')
    EndWithRuntimeError("the password library returned no encoded password", "", 0);
  return returned;
}

PasswordCheck CheckPassword(const char* plain, const std::string& encoded) {
  // The library sees the text up to its first byte 0: one that holds more
  // is not a text the library made, whatever the part before it says.
  if (encoded.find('\0') != std::string::npos) return PasswordCheck::kCannotVerify;
  const PasswordVerifier verify = FindPasswordVerifier();
  if (verify == nullptr) return PasswordCheck::kCannotVerify;
  switch (verify(plain, encoded.c_str())) {
    case 1: return PasswordCheck::kMatch;
    case 0: return PasswordCheck::kNoMatch;
    default: return PasswordCheck::kCannotVerify;
  }
}
