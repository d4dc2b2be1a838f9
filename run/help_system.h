// The passages of the help text that differ by system: paths, recipes and
// the password library's name. Each system's folder holds its own text.
#pragma once

#include <span>

// The example of an access entry that closes the "-a" line.
extern const char kHelpAccessExample[];

// After the CSV batch's description: the commands of the system's own
// shells that export the accounts, feed the edited file back, try it first
// and check the exit status.
std::span<const char* const> HelpBatchRecipe();

// After the reading modes' passage: listing and verifying in the system's
// own shells.
std::span<const char* const> HelpReadingRecipe();

// After the files: line ends and exit statuses as scripts see them, the
// stored password, and where the manual is.
std::span<const char* const> HelpClosing();
