// Warnings for parameters that the tool ignores, or that most likely do not
// say what the administrator meant. They change nothing in the run.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// How a warning names the parameter it is about.
enum class WordNaming {
  kQuoted,   // its text, quoted: the words of the caller's own command line
  kByPlace,  // "word N", its place: the words of a batch file, which the
             // caller may have no right to read (the tool may run as another
             // user), so none of its text is repeated beyond an option letter
  kByColumn, // "column N": the words made from the cells of a batch given as
             // comma-separated text, each from the column the caller passes
};

// One line per such parameter, in the order of the parameters, each
// starting with "tarvex: warning: ": a word that is not an option, an
// option letter the tool does not know, an option given without its value,
// a value after "-q", "-l", "-w" or "-s", "-w" without "-l", and a mode word that is not the
// beginning of add, change, delete, list or verify, and an option that the
// mode given (list or verify) does not read. Control characters show as "?", and
// no text that may be a password is repeated.
// With kByColumn, columns holds the column of each parameter.
std::vector<std::string> ParameterWarnings(const std::vector<std::string>& parameters,
                                           WordNaming naming = WordNaming::kQuoted,
                                           std::span<const std::size_t> columns = {});
