// Between SystemCallSeam's bookkeeping, the same on every system
// (platform/fault_injection.cc), and each system's table of counting
// wrappers (platform/<system>/fault_injection.cc). For those files only.
#pragma once

#include <string_view>

#include "platform/fault_injection.h"  // ProcessEnded

// Shared: what the wrappers tell the seam.

// Records the call under the system's own name; true when it is the one
// the test chose to fail, the wrapper then setting the system's error.
bool CountCallThatFails(const char* name);

// Whether status calls report their modification time one second later.
bool ShiftsModificationTimes();

// Keeps what would have been written on standard output or error.
void KeepOutput(std::string_view text);
void KeepErrors(std::string_view text);

// A process end: no call fails any more.
void StopFailing();

// Per system: the wrappers put in the table and taken out again. Installing
// also forgets the files a previous seam saw opened.
void InstallCountingCalls();
void RestoreSystemCalls();
