// Turning the command line into the option list.
#pragma once

#include <string>
#include <vector>

#include "platform/string_list.h"

// Appends one entry per parameter to Run.OptionList: the first two
// characters lower-cased, "=", and the rest as typed. Sets Run.LogSwitch for
// "-l", Run.QuietSwitch for "-q", Run.PasswordInputSwitch for "-s",
// Run.TestRunSwitch for "-t" and Run.RunUserSwitch for "-w". Ends by
// calling NormaliseOptions.
void ParseParameters(const std::vector<std::string>& parameters);

// The same for a list of the run's own (one line of a batch): appends the
// entries and normalises them, and sets no switch.
void ParseOptions(const std::vector<std::string>& parameters, StringList& options);

// Normalises the first entry of each option as the option table says:
// "-m", "-q", "-l", "-w" and "-t" keep their first character lower-cased, the
// yes/no switches are upper-cased, and every "-a" entry is upper-cased
// whole. Options left without a value are removed.
void NormaliseOptions(StringList& options);
