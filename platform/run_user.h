// Who runs the tool, as the log names them when asked to.
#pragma once

#include <string>

struct RunUser {
  // The user the process runs as: the login name of the real user on
  // POSIX ("#" and the number when the user database has no name for it),
  // the user name on Windows; empty when the system gives none.
  std::string name;
  // On POSIX, the user who started the tool through sudo (SUDO_USER), when
  // the process is as sudo leaves it (see SudoCallerIsTrusted); empty
  // otherwise, and always on Windows.
  std::string sudo_caller;
};

// The user of this run. Names are as the system gives them, control bytes
// included: the caller shows them safely. Never fails.
RunUser CurrentRunUser();
