// A batch: many operations from a file or standard input, one a line,
// checked first, then applied in order to one staged copy of the account
// file under one lock, then committed once. All or nothing.
//
// A line holds the parameters of one run, cut as the tool cuts a raw
// command line (blanks separate, a double quote opens a stretch, no escape
// character) and parsed and normalised as a command line is. Blank lines
// and lines whose first non-blank character is "#" or ";" are skipped;
// lines end in LF or CR LF. The command line's "-i", "-q", "-l" and "-t"
// apply to the whole batch.
#pragma once

#include <string>

#include "run/batch_text.h"

// Runs the batch named by the value of "-b" ("-" for standard input) on
// Run.AccountFileName: prints and logs one result line per operation after
// the commit. The first refusal of any line ends the process through
// UsageAndHalt with that line's status, nothing written; 107 when the batch
// cannot be read or holds an unusable line.
void RunBatch(const std::string& source);
