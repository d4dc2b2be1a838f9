// The account update: adds, changes or deletes accounts. The adapter
// between the run (its option list, the password, UsageAndHalt) and the
// pure decisions of account_request.h and the store.
#pragma once

#include <string>

#include "account/account_request.h"
#include "platform/string_list.h"

struct AccountStore;

// The request an option list makes, read through the option table. The
// yes/no switches given become YES or NO in the list too.
AccountRequest RequestFromOptions(StringList& options, AccountMode mode);

// What refuses the request before the account file is looked at: 102, 105
// (the detail names the option and the byte) and 106 for a "-p" password
// longer than the password library takes; code 0 when nothing does.
RequestRefusal RefusalBeforeTheFile(const AccountRequest& request);

// Everything that can refuse the request before the account file is looked
// at: 102, 105 (the option and the byte named on standard error) and 106
// for a "-p" password longer than the password library takes. A refusal
// ends the process in UsageAndHalt, which reports Run.OptionList.
void CheckRequest(const AccountRequest& request);

// The password of the request, encoded by the password library; empty when
// it has none. Ends the process through the run-time error path when the
// library's text cannot be stored.
std::string EncodedPasswordOf(const AccountRequest& request);

// Stages the request on the open store. False, with nothing staged, when
// an add finds the account there (103).
bool ApplyRequest(AccountStore& store, const AccountRequest& request, const std::string& encoded);

// Works on the account of Run.OptionList's "-u" in Run.AccountFileName, in the
// mode given, and leaves the success
// message in Run.ResultMessage. Refusals end the process in UsageAndHalt.
// A test run writes nothing.
void UpdateAccount(AccountMode mode);
