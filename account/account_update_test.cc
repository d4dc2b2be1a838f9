// The account update on a real file: what each outcome leaves in it.
#include "account/account_update.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/account_store_fixture.h"

namespace {

using enum AccountMode;
using enum ValueKind;

std::string HeldPassword() { return "$held"; }

constexpr const char kBefore[] = "[USER=a]\r\nGroup=x\r\ntarvex=1\r\n";

TEST_F(AccountStoreTest, UpdateAccountWritesOrRefusesAndReports) {
  struct {
    const char* label;
    AccountRequest request;
    bool test_run;
    std::string (*encode_held_password)();
    AccountUpdateResult result;
    std::string after;
  } const cases[] = {
      {"an add", {kAdd, "b", {{"Group", kPlain, "staff"}}}, false, nullptr,
       AccountUpdateResult::kDone, std::string(kBefore) + "[USER=b]\r\nGroup=staff\r\ntarvex=1\r\n"},
      {"an add finds the account", {kAdd, "A", {{"Group", kPlain, "staff"}}}, false, nullptr,
       AccountUpdateResult::kAccountExists, kBefore},
      {"a change with the password read from standard input",
       {kChange, "a", {{"Group", kPlain, "y"}, {"Password", kPassword, ""}}}, false, HeldPassword,
       AccountUpdateResult::kDone, "[USER=a]\r\nGroup=y\r\ntarvex=1\r\nPassword=$held\r\n"},
      {"a delete", {kDelete, "a", {}}, false, nullptr, AccountUpdateResult::kDone, ""},
      {"a test run writes nothing", {kAdd, "b", {{"Group", kPlain, "staff"}}}, true, nullptr,
       AccountUpdateResult::kDone, kBefore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", kBefore);
    EXPECT_EQ(UpdateAccount(c.request, Path("vellum.ini"), c.test_run, c.encode_held_password),
              c.result);
    EXPECT_EQ(ReadFile("vellum.ini"), c.after);
    // Unlocked whatever the outcome: the next update goes through at once.
    EXPECT_EQ(UpdateAccount({kChange, "c", {}}, Path("vellum.ini"), true, nullptr),
              AccountUpdateResult::kDone);
    EXPECT_EQ(ListDir(), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));
  }
}

TEST_F(AccountStoreTest, UpdateAccountReportsAFileGoneAndMakesNone) {
  EXPECT_EQ(UpdateAccount({kAdd, "b", {}}, Path("vellum.ini"), false, nullptr),
            AccountUpdateResult::kAccountFileGone);
  EXPECT_EQ(ListDir(), std::vector<std::string>{});
}

}  // namespace
