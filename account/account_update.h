// The account update: adds, changes or deletes accounts. Carries out account
// requests (account_request.h) on the store as one change of the account
// file; the run gives it the requests, their passwords as encoded, and the
// file, and reports its outcome.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "account/account_request.h"

struct AccountStore;

// The password as the password library encodes it, to be stored; empty for
// an empty password. Ends the process through the run-time error path when
// the library's text cannot be stored.
std::string EncodePasswordForStore(const char* password);

// Applies the request to the open store, the password as encoded (empty
// when it has none). False, with nothing changed, when an add finds the
// account there (103).
bool ApplyRequest(AccountStore& store, const AccountRequest& request, const std::string& encoded);

// What the update does once every request is applied.
enum class UpdateEnding {
  kCommit,    // writes the file
  kTestRun,   // checks that the file could be written, writes nothing
  kRollBack,  // writes nothing: the run is refused later on
};

// How UpdateAccounts ended.
enum class UpdateResult {
  kDone,
  kAccountFileGone,  // removed since the run found it (101); nothing made
  kAccountExists,    // an add found the account there (103); nothing written
};

struct UpdateOutcome {
  UpdateResult result = UpdateResult::kDone;
  std::size_t refused = 0;  // for kAccountExists: the index of the request
};

// Carries out the requests, in order, on the account file file_name: each
// on the file as the ones before it left it, then all of them written at
// once (or not, as ending says). encoded holds each request's password as
// encoded, empty for none. The requests are already checked for the refusals that need
// no file. A refused update leaves the file as it was and unlocked; the
// caller reports it. A platform failure ends the process through the
// run-time error path.
UpdateOutcome UpdateAccounts(const std::string& file_name,
                             const std::vector<AccountRequest>& requests,
                             const std::vector<std::string>& encoded, UpdateEnding ending);

// The requests of an update, reached one at a time where they are kept (a
// batch may hold a great many): request_at(i) for each i below count, and
// encoded_at(i), its password as encoded, empty for none.
struct UpdateRequests {
  std::size_t count = 0;
  std::function<const AccountRequest&(std::size_t)> request_at;
  std::function<const std::string&(std::size_t)> encoded_at;
};

// The same, over requests kept by the caller.
UpdateOutcome UpdateAccounts(const std::string& file_name, const UpdateRequests& requests,
                             UpdateEnding ending);
