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

#include <string>

#include "run/batch_text.h"
#include "run/operations.h"

// The batch's name as messages show it.
std::string BatchName(const std::string& source);

// The operations of the batch named by the value of "-b" ("-" for standard
// input), each line's warnings written. Refuses the run through
// UsageAndHalt, before any line is considered: 107 when the batch cannot be
// read, holds an unusable line, or the command line gives an operation's
// option; 106 when it asks for "-s".
std::vector<Operation> BatchOperations(const std::string& source);
