// The account update: adds, changes or deletes accounts. Carries out an
// account request (account_request.h) on the store; the run gives it the
// request, the account file and how the password of "-s" is encoded, and
// reports its refusals.
#pragma once

#include <functional>
#include <string>

#include "account/account_request.h"

struct AccountStore;

// The password of the request, encoded by the password library; empty when
// it has none. Ends the process through the run-time error path when the
// library's text cannot be stored.
std::string EncodedPasswordOf(const AccountRequest& request);

// Stages the request on the open store, the password given by encode, which
// is called once the account is known to take the request and before the
// first key is staged (never for a delete). False, with nothing staged and
// nothing encoded, when an add finds the account there (103).
bool ApplyRequest(AccountStore& store, const AccountRequest& request,
                  const std::function<std::string()>& encode);

// How UpdateAccount ended.
enum class AccountUpdateResult {
  kDone,
  kAccountFileGone,  // removed since the run found it (101); nothing made
  kAccountExists,    // an add found the account there (103); nothing written
};

// Carries out the request on the account file file_name, the request
// already checked for the refusals that need no file (RefusalOf). The
// password is encoded before the first write: by encode_held_password when
// it is given (the password read from standard input), otherwise from the
// request. A test run (test_run)
// writes nothing. A refused update leaves the file as it was and unlocked;
// the caller reports it. A platform failure ends the process through the
// run-time error path.
AccountUpdateResult UpdateAccount(const AccountRequest& request, const std::string& file_name,
                                  bool test_run, std::string (*encode_held_password)());
