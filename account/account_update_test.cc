// The account update on a real file: what each outcome leaves in it.
#include "account/account_update.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/account_store_fixture.h"

namespace {

using enum AccountMode;
using enum ValueKind;

// The starting file has one section with two keys and CRLF line ends. Each case rewrites it first.
constexpr const char kBefore[] = "[USER=a]\r\nGroup=x\r\ntarvex=1\r\n";

// Each case runs on a fresh copy of kBefore. It checks the outcome, the file text, that the lock
// was released, and that nothing extra is left behind.
TEST_F(AccountStoreTest, UpdateAccountsWritesOrRefusesAndReports) {
  struct {
    const char* label;
    std::vector<AccountRequest> requests;
    std::vector<std::string> encoded;
    UpdateEnding ending;
    // {} means kDone with refused 0. An add of "A" finds "a", since names match ignoring case. In
    // the batch, index 3 adds "B", which collides with "b" added at index 2, so even the delete at
    // index 0 is rolled back.
    UpdateOutcome outcome;
    std::string after;
  } const cases[] = {
      {"an add", {{kAdd, "b", {{"Group", kPlain, "staff"}}}}, {""}, UpdateEnding::kCommit, {},
       std::string(kBefore) + "[USER=b]\r\nGroup=staff\r\ntarvex=1\r\n"},
      {"an add finds the account", {{kAdd, "A", {{"Group", kPlain, "staff"}}}}, {""},
       UpdateEnding::kCommit, {UpdateResult::kAccountExists, 0}, kBefore},
      {"a change with its password as encoded",
       {{kChange, "a", {{"Group", kPlain, "y"}, {"Password", kPassword, "secret"}}}}, {"$held"},
       UpdateEnding::kCommit, {}, "[USER=a]\r\nGroup=y\r\ntarvex=1\r\nPassword=$held\r\n"},
      {"a delete", {{kDelete, "a", {}}}, {""}, UpdateEnding::kCommit, {}, ""},
      {"each request sees the ones before it",
       {{kDelete, "a", {}}, {kAdd, "a", {}}, {kAdd, "b", {}}, {kAdd, "B", {}}}, {"", "", "", ""},
       UpdateEnding::kCommit, {UpdateResult::kAccountExists, 3}, kBefore},
      {"a test run writes nothing", {{kAdd, "b", {{"Group", kPlain, "staff"}}}}, {""},
       UpdateEnding::kTestRun, {}, kBefore},
      {"a roll-back writes nothing", {{kDelete, "a", {}}}, {""}, UpdateEnding::kRollBack, {},
       kBefore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", kBefore);
    const UpdateOutcome outcome = UpdateAccounts(Path("vellum.ini"), c.requests, c.encoded, c.ending);
    EXPECT_EQ(outcome.result, c.outcome.result);
    EXPECT_EQ(outcome.refused, c.outcome.refused);
    EXPECT_EQ(ReadFile("vellum.ini"), c.after);
    // Unlocked whatever the outcome: the next update goes through at once.
    EXPECT_EQ(UpdateAccounts(Path("vellum.ini"), {{kChange, "c", {}}}, {""}, UpdateEnding::kTestRun)
                  .result,
              UpdateResult::kDone);
    // Whatever the ending, the lock file stays beside the account file and nothing else is left.
    EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));
  }
}

// With no account file, the update reports kAccountFileGone and creates nothing, not even a lock
// file.
TEST_F(AccountStoreTest, UpdateAccountsReportsAFileGoneAndMakesNone) {
  EXPECT_EQ(UpdateAccounts(Path("vellum.ini"), {{kAdd, "b", {}}}, {""}, UpdateEnding::kCommit).result,
            UpdateResult::kAccountFileGone);
  EXPECT_EQ(ListDir(), std::vector<std::string>{});
}

}  // namespace
