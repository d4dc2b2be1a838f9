// What a refused run adds on standard error after its error report: what to
// do next. The texts here call nothing on the system; the facts they need
// are gathered by MissingAccountFileFacts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

// The account file's name when "-i" gives none, beside the tool.
inline constexpr char kDefaultAccountFile[] = "vellum.ini";

// What is known of an account file that was not found.
struct MissingAccountFile {
  std::string name;              // the name "-i" gave, or the default's
  bool by_default = false;       // no "-i" was given
  std::string looked_at;         // the path the run looked at
  std::string tool_folder;       // the executable's folder, its separator kept
  bool in_current_folder = false;  // the current folder holds a file of the name
  std::string sample;            // the sample account file; "" when it is not there
};

// One line each, every one starting "tarvex: ", outside text through
// Printable: the path looked at; for a name without a folder (in the
// style's rule), that it is looked for beside the tool, not in the current
// folder, and, when the current folder holds it, the "-i" that names it
// there; and the sample file to start from.
std::vector<std::string> MissingAccountFileHints(const MissingAccountFile& facts, PathStyle style);

// The line of an add refused because the account exists: how to change it.
std::string UserExistsHint();

// The hints of the run's own missing account file (Run.AccountFileGiven,
// Run.AccountFileName); none in quiet mode, which shows none.
std::vector<std::string> MissingAccountFileHintsOfRun();

// The facts for MissingAccountFileHints, asked of the system without
// failing: name is what "-i" gave ("" for none), default_name the
// default's.
MissingAccountFile MissingAccountFileFacts(std::string_view name, std::string_view default_name,
                                           const std::string& looked_at);
