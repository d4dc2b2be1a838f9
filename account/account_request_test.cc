// The account decisions over a request value: refusals, keys written and
// their order, results.
#include "account/account_request.h"

#include <gtest/gtest.h>

namespace {

using enum ValueKind;
using enum AccountMode;

// Stands in for the option_of callback by wrapping the key in angle brackets, so "Homedir" becomes
// "<Homedir>"; the expected details then show which names came through the callback and that "-u"
// comes from RefusalOf itself.
std::string OptionOf(std::string_view key) {
  std::string option = "<";
  option.append(key).append(">");
  return option;
}

// The case order follows RefusalOf's checks. A user of spaces only is 102 even for a delete, but a
// tab is not a space to find_first_not_of(' '), so "\t" reaches the byte check as 0x09. A delete
// returns before the values are looked at, so "a\rb" passes.
TEST(AccountRequest, RefusalsBeforeTheFile) {
  struct {
    const char* label;
    AccountRequest request;
    int code;
    std::string detail;
  } const cases[] = {
      {"a plain add", {kAdd, "jdoe", {{"Group", kPlain, "staff"}}}, 0, ""},
      {"no user", {kAdd, "", {}}, 102, ""},
      {"blanks only, delete too", {kDelete, "   ", {}}, 102, ""},
      {"a tab is no blank", {kChange, "\t", {}}, 105, "\"-u\" holds the byte 0x09, which cannot be "
                                                  "written into the account file"},
      {"a bracket ends the header", {kDelete, "a]b", {}}, 105,
       "\"-u\" holds the byte \"]\", which cannot be written into the account file"},
      {"a line feed in a value", {kChange, "jdoe", {{"Homedir", kPlain, "/x\n[USER=root]"}}}, 105,
       "\"<Homedir>\" holds the byte 0x0A, which cannot be written into the account file"},
      {"DEL in an access entry",
       {kAdd, "jdoe", {{"access", kAccess, "/OK,R"}, {"access", kAccess, "/X\x7f,R"}}}, 105,
       "\"<access>\" holds the byte 0x7F, which cannot be written into the account file"},
      {"delete writes no value", {kDelete, "jdoe", {{"Group", kPlain, "a\rb"}}}, 0, ""},
      {"a password is written only encoded", {kAdd, "jdoe", {{"Password", kPassword, "a\tb"}}},
       0, ""},
      {"bytes above 127 are text", {kAdd, "j\xe9", {{"Group", kPlain, "\xff"}}}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // OptionOf converts to the plain function pointer RefusalOf takes, since it captures nothing.
    const RequestRefusal refusal = RefusalOf(c.request, OptionOf);
    EXPECT_EQ(refusal.code, c.code);
    EXPECT_EQ(refusal.detail, c.detail);
  }
}

// Encoded stands for what the password library returned: a kPassword entry is written as encoded,
// whatever its own value, and is left out when encoded is empty.
TEST(AccountRequest, KeysWrittenAndTheirOrder) {
  struct {
    const char* label;
    AccountRequest request;
    std::string encoded;
    // Each expected entry is key=value, such as two access entries giving "access1=/A,R" and
    // "access2=", with tarvex=1 always last.
    std::vector<std::string> keys;  // key=value
  } const cases[] = {
      {"the marker alone", {kAdd, "jdoe", {}}, "", {"tarvex=1"}},
      {"every kind in the order given",
       {kChange, "jdoe",
        {{"Group", kPlain, "staff"},
         {"Password", kPassword, "S3cret"},
         {"Enable", kYesNo, "YES"},
         {"HideHidden", kYesNo, "TRUE"},
         {"RelPaths", kYesNo, "y"},
         {"access", kAccess, "/A,R"},
         {"access", kAccess, ""}}},
       "$enc",
       {"Group=staff", "Password=$enc", "Enable=YES", "HideHidden=NO", "RelPaths=YES",
        "access1=/A,R", "access2=", "tarvex=1"}},
      {"a password the library left empty is not written",
       {kAdd, "jdoe", {{"Password", kPassword, "S3cret"}}}, "", {"tarvex=1"}},
      {"a password from elsewhere takes the password's place",
       {kAdd, "jdoe", {{"Group", kPlain, "g"}, {"Password", kPassword, ""}, {"Homedir", kPlain, "/h"}}},
       "$enc", {"Group=g", "Password=$enc", "Homedir=/h", "tarvex=1"}},
      {"empty values are not written", {kChange, "jdoe", {{"Group", kPlain, ""}, {"Enable", kYesNo, ""}}},
       "", {"tarvex=1"}},
      {"delete writes nothing", {kDelete, "jdoe", {{"Group", kPlain, "staff"}}}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> keys;
    // Joining each key and value lets one vector comparison check the values and their order at
    // once.
    for (const AccountKey& key : KeysToWrite(c.request, c.encoded))
      keys.push_back(std::string(key.key).append("=").append(key.value));
    EXPECT_EQ(keys, c.keys);
  }
}

// Only an add is refused when the account exists, and no mode is refused when it does not.
TEST(AccountRequest, ModesDecideTheRest) {
  struct {
    const char* mode;
    bool refused_when_there;
    const char* result;
    bool uses_password;
  } const cases[] = {
      {"a", true, "User Add Successful", true},
      {"c", false, "User Change Successful", true},
      {"d", false, "User Delete Successful", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::optional<AccountMode> mode = AccountModeOf(c.mode);
    ASSERT_TRUE(mode.has_value());
    // Every mode gets the password "pw", so the delete case shows PasswordOf ignoring a given
    // password.
    const AccountRequest request{*mode, "JDoe", {{"Password", kPassword, "pw"}}};
    EXPECT_EQ(RefusedAsExisting(request, true), c.refused_when_there);
    EXPECT_FALSE(RefusedAsExisting(request, false));
    EXPECT_EQ(ResultMessageOf(request), c.result);
    // PasswordOf returns a view into request, which is still alive at this comparison.
    EXPECT_EQ(PasswordOf(request), c.uses_password ? "pw" : "");
    EXPECT_EQ(SectionOf(request), "USER=JDoe");
  }
}

// These bytes sit on the edges of the refused ranges. 31 is refused and space (32) is not; '~'
// (126) passes and 127 is refused; 128 and 255 pass.
TEST(AccountRequest, TheAccountFileHoldsPrintableBytesOnly) {
  struct {
    unsigned char byte;
    bool refused;
  } const cases[] = {{0, true}, {'\t', true}, {'\n', true}, {31, true}, {' ', false},
                     {'~', false}, {127, true}, {128, false}, {255, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(IsAccountControlByte(c.byte), c.refused);
    // The byte comes after "ab", so the scan must reach the end of the text and not only its first
    // byte; a zero byte is kept because the string is built by appending a char.
    EXPECT_EQ(HasAccountControlByte(std::string("ab") + static_cast<char>(c.byte)), c.refused);
  }
}

// AccountModeOf compares whole strings and is case-sensitive, so "A", "ad" and " a" name no mode,
// and neither does the empty string.
TEST(AccountRequest, OnlyTheThreeModeLettersNameAMode) {
  // The option list keeps the first letter of "-m", lower-cased.
  for (const char* letter : {"", "x", "A", "ad", "add", " a", "\x7f"}) {
    SCOPED_TRACE(letter);
    EXPECT_FALSE(AccountModeOf(letter).has_value());
  }
}

}  // namespace
