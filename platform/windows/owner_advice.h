// Whom to run as, for a refusal for lack of rights on the account file, its
// folder, its lock or the log, on Windows.
#pragma once

#include <string>

// "run as an administrator or as the owner of PATH, e.g. with runas
// /user:DOMAIN\NAME", PATH being path or, where its owner cannot be read,
// the nearest folder on its way whose owner can; said "the file's owner"
// when that is account_file. "" when this process runs elevated or as that
// owner already, or no owner can be read.
std::string RunAsOwnerAdvice(const std::string& path, const std::string& account_file = "");
