// The password library on POSIX: libpasswd.so, bound when the process loads
// and found beside the executable.
#include "platform/password.h"

#include "platform/runtime_error.h"

// The library's export; the library owns the returned text.
extern "C" const char* MakePassword(const char* plain);

std::string EncodePassword(const std::string& plain) {
  const char* returned = MakePassword(plain.c_str());
  if (returned == nullptr || returned[0] == '\0')
    RuntimeError("the password library returned no encoded password", "", 0);
  return returned;
}
