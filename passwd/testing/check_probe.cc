// Checks one password against one encoded text through the tool's binding
// to the password library and prints the answer ("match", "no match" or
// "cannot verify"), so that a test can run it beside a site's library.
#include <cstdio>
#include <string>

#include "platform/password.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  switch (CheckPassword(argv[1], argv[2])) {
    case PasswordCheck::kMatch: std::fputs("match", stdout); break;
    case PasswordCheck::kNoMatch: std::fputs("no match", stdout); break;
    case PasswordCheck::kCannotVerify: std::fputs("cannot verify", stdout); break;
  }
  return 0;
}
