// Where a batch of operations comes from: a file or standard input, read
// whole; and what the system says about that file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.h"  // WriteErrorText, ErrorIsTerminal, for the batch's callers

// Reads the whole file into bytes. False when it cannot be opened or read,
// or is no regular file, with the system's reason in reason. The text may
// hold passwords: no copy of it is left anywhere but in bytes (the buffers
// read through and outgrown are wiped).
bool ReadBatchFile(const std::string& name, std::string& bytes, std::string& reason);

// Reads standard input to its end into bytes, the same way. False when it
// cannot be read, with the system's reason in reason.
bool ReadBatchInput(std::string& bytes, std::string& reason);

// True when users other than the file's owner may read the file, as far as
// the system can tell.
bool ReadableByOthers(const std::string& name);
