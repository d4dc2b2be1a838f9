// The account update: adds, changes or deletes one account.
#pragma once

#include <string>

// Works on the account of Run.OptionList's "-u" in Run.AccountFileName, in the
// mode "a" (add), "c" (change) or "d" (delete), and leaves the success
// message in Run.ResultMessage. Refusals end the process in UsageAndHalt.
void UpdateAccount(const std::string& mode);
