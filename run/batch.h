// A batch: many operations from a file or standard input, one a line,
// carried out as its lines' single runs would be, one after another, and
// written at once (see operations.h). All or nothing.
//
// A line holds the parameters of one run, cut as the tool cuts a raw
// command line (blanks separate, a double quote opens a stretch, no escape
// character) and parsed and normalised as a command line is. Blank lines
// and lines whose first non-blank character is "#" or ";" are skipped;
// lines end in LF or CR LF. The command line's "-i", "-q", "-l", "-w" and
// "-t" apply to the whole batch.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "run/operations.h"

// The longest line a batch takes, in bytes, its line break left out: the
// longest command line the tool can be given on Windows.
inline constexpr std::size_t kLongestBatchLine = 32767;

// One operation of the batch, its words as cut.
struct BatchLine {
  std::size_t number = 0;  // from 1, counting every line of the source
  std::vector<std::string> words;
};

// Why a batch's text is not usable: the line and the reason; number 0 when
// there is none.
struct BatchTextProblem {
  std::size_t number = 0;
  std::string reason;
};

// Cuts the batch text into its operations (a UTF-8 byte-order mark at its
// start is skipped). Fills problem, and returns what
// came before it, for the first line that holds a NUL byte, is longer than
// kLongestBatchLine, or holds an option only the command line may give.
std::vector<BatchLine> CutBatchText(std::string_view text, BatchTextProblem& problem);

// The batch's name as messages show it.
std::string BatchName(const std::string& source);

// The operations of the batch named by the value of "-b" ("-" for standard
// input), each line's warnings written. Refuses the run through
// UsageAndHalt, before any line is considered: 107 when the batch cannot be
// read, holds an unusable line, or the command line gives an operation's
// option; 106 when it asks for "-s".
std::vector<Operation> BatchOperations(const std::string& source);
