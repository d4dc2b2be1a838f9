// Warnings for parameters that the tool ignores, or that most likely do not
// say what the administrator meant. They change nothing in the run.
#pragma once

#include <string>
#include <vector>

// One line per such parameter, in the order of the parameters, each
// starting with "tarvex: warning: ": a word that is not an option, an
// option letter the tool does not know, an option given without its value,
// a value after "-q", "-l" or "-s", and a mode word that is not the
// beginning of add, change or delete. Control characters show as "?", and
// no text that may be a password is repeated.
std::vector<std::string> ParameterWarnings(const std::vector<std::string>& parameters);
