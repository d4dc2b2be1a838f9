// The state of the one run this process performs, shared by every part of
// the tool. One instance, living from start-up to exit.
#pragma once

#include <string>

#include "platform/string_list.h"

struct RunState {
  // The parsed command line (see option_list.h).
  StringList OptionList;
  // The resolved path of the account file.
  std::string AccountFileName;
  // The account file's name as "-i" gave it; "" when none was given.
  std::string AccountFileGiven;
  // A log was asked for ("-l"). Whether it is open, RunLogIsOpen says.
  bool LogSwitch = false;
  // With the log, name who ran the tool in it ("-w").
  bool RunUserSwitch = false;
  // Quiet mode: nothing of the tool's own goes to standard output.
  bool QuietSwitch = false;
  // The password comes from standard input ("-s"), not from "-p".
  bool PasswordInputSwitch = false;
  // A test run ("-t"): every check and the password encoding, but neither
  // the account file nor the log is written.
  bool TestRunSwitch = false;
};

extern RunState Run;
