// The binding to the password library; the same on every system. The
// library is bound by name when the process loads, so a process without it
// never reaches this code.
#include "platform/password.h"

#include "passwd/passwd.h"
#include "platform/runtime_error.h"

std::string EncodePassword(const char* plain) {
  const char* returned = MakePassword(plain);
  if (returned == nullptr || returned[0] == '\0')
    EndWithRuntimeError("the password library returned no encoded password", "", 0);
  return returned;
}
