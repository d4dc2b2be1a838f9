// Turning the command line into the option list.
#pragma once

#include <string>
#include <vector>

// Appends one entry per parameter to Run.OptionList: the first two
// characters lower-cased, "=", and the rest as typed. Sets Run.LogSwitch for
// "-l", Run.QuietSwitch for "-q" and Run.PasswordInputSwitch for "-s". Ends
// by calling NormaliseOptions.
void ParseParameters(const std::vector<std::string>& parameters);

// Reduces "-m", "-q" and "-l" to their first character lower-cased,
// upper-cases the yes/no switches "-e", "-x", "-r", "-n", "-o", and
// upper-cases every "-a" entry whole. Options left without a value are
// removed.
void NormaliseOptions();
