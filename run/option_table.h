// The tool's options, one row per letter: the one place that says what each
// option takes, how the option list normalises it, the account key it
// writes and whether its value is secret. Parsing, normalising, the
// warnings, the account update and the log's masking all read it.
#pragma once

#include <span>

#include "account/account_request.h"

// What normalising does to an option's first entry (see NormaliseOptions).
enum class Normalising {
  kAsTyped,           // nothing
  kFirstLetterLower,  // its first character, lower-cased; removed when empty
  kUpper,             // upper-cased whole; removed when empty
  kWholeEntryUpper,   // every entry of the name, name and value, upper-cased
};

// Where an option may be given.
enum class OptionScope {
  kOperation,  // one operation's: on a single run's command line, or on a batch line
  kRun,        // the whole run's: on the command line only, never on a batch line
};

struct RunState;

struct OptionRow {
  char letter;               // lower-case
  bool takes_value;          // false: a switch, a value after it is ignored
  Normalising normalising;
  const char* key;           // the account key written, nullptr for none
  ValueKind kind;            // how the value becomes the key's value
  bool secret;               // the value is never shown in the log
  OptionScope scope;
  // It brings passwords into the process (the run then protects its
  // memory from the start).
  bool brings_passwords;
  // The run's switch it sets while the command line is parsed, or nullptr.
  bool RunState::*run_switch;
};

// Every option, the rows with a key in the order their keys are written.
std::span<const OptionRow> OptionTable();

// The row of an option letter (either case), nullptr when the tool has no
// such option.
const OptionRow* OptionRowOf(char letter);

// The option ("-" and its letter) whose value is written under the key;
// empty when none.
std::string OptionOfKey(std::string_view key);

// The row of a parameter's option (its first two characters, "-" and a
// letter in either case), nullptr when it names none.
const OptionRow* OptionRowOfParameter(std::string_view parameter);
