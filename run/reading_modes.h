// The modes that only read the account file: "l" lists the accounts as a
// table of comma-separated text, "v" checks a user's password against the
// stored one. Both read the file as the file server reads it, take no lock
// (a change replaces the file whole, in one step) and write nothing, in the
// file or beside it. They are single runs: a batch line cannot ask for them.
#pragma once

#include <string_view>

#include "run/operations.h"

// True for the normalised "-m" of a reading mode: "l" or "v".
bool IsReadingMode(std::string_view mode);

// Carries out the command line's reading mode (operation, its options
// those of the command line) on Run.AccountFileName, which was found, and
// reports it on standard output and in the log. Returns on success; a
// refusal ends the process through UsageAndHalt:
//   "l": the table on standard output (see account_table.h), "-u" and "-g"
//        narrowing it; 108 when "-u" names no account;
//   "v": "Password Verified" when the password of "-p" or "-s" is the
//        account's ("-u"); 102 without a user name, 108 without an account,
//        109 when the password does not match, 106 without a password or
//        when the password library cannot verify it (the cause on standard
//        error).
// A UTF-16 file ends the process through the run-time error path, as an
// update of it does.
void RunReadingMode(const Operation& operation);
