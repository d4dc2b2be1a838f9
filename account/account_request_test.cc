// The account decisions over a request value: refusals, keys written and
// their order, results.
#include "account/account_request.h"

#include <gtest/gtest.h>

namespace {

using enum ValueKind;

std::string OptionOf(std::string_view key) {
  std::string option = "<";
  option.append(key).append(">");
  return option;
}

TEST(AccountRequest, RefusalsBeforeTheFile) {
  struct {
    const char* label;
    AccountRequest request;
    int code;
    std::string detail;
  } const cases[] = {
      {"a plain add", {"a", "jdoe", {{"Group", kPlain, "staff"}}}, 0, ""},
      {"no user", {"a", "", {}}, 102, ""},
      {"blanks only, delete too", {"d", "   ", {}}, 102, ""},
      {"a tab is no blank", {"c", "\t", {}}, 105, "\"-u\" holds the byte 0x09, which cannot be "
                                                  "written into the account file"},
      {"a bracket ends the header", {"d", "a]b", {}}, 105,
       "\"-u\" holds the byte \"]\", which cannot be written into the account file"},
      {"a line feed in a value", {"c", "jdoe", {{"Homedir", kPlain, "/x\n[USER=root]"}}}, 105,
       "\"<Homedir>\" holds the byte 0x0A, which cannot be written into the account file"},
      {"DEL in an access entry",
       {"a", "jdoe", {{"access", kAccess, "/OK,R"}, {"access", kAccess, "/X\x7f,R"}}}, 105,
       "\"<access>\" holds the byte 0x7F, which cannot be written into the account file"},
      {"delete writes no value", {"d", "jdoe", {{"Group", kPlain, "a\rb"}}}, 0, ""},
      {"a password is written only encoded", {"a", "jdoe", {{"Password", kPassword, "a\tb"}}},
       0, ""},
      {"bytes above 127 are text", {"a", "j\xe9", {{"Group", kPlain, "\xff"}}}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const RequestRefusal refusal = RefusalOf(c.request, OptionOf);
    EXPECT_EQ(refusal.code, c.code);
    EXPECT_EQ(refusal.detail, c.detail);
  }
}

TEST(AccountRequest, KeysWrittenAndTheirOrder) {
  struct {
    const char* label;
    AccountRequest request;
    std::string encoded;
    std::vector<std::string> keys;  // key=value
  } const cases[] = {
      {"the marker alone", {"a", "jdoe", {}}, "", {"tarvex=1"}},
      {"every kind in the order given",
       {"c", "jdoe",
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
       {"a", "jdoe", {{"Password", kPassword, "S3cret"}}}, "", {"tarvex=1"}},
      {"a password from elsewhere takes the password's place",
       {"a", "jdoe", {{"Group", kPlain, "g"}, {"Password", kPassword, ""}, {"Homedir", kPlain, "/h"}}},
       "$enc", {"Group=g", "Password=$enc", "Homedir=/h", "tarvex=1"}},
      {"empty values are not written", {"c", "jdoe", {{"Group", kPlain, ""}, {"Enable", kYesNo, ""}}},
       "", {"tarvex=1"}},
      {"delete writes nothing", {"d", "jdoe", {{"Group", kPlain, "staff"}}}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> keys;
    for (const AccountKey& key : KeysToWrite(c.request, c.encoded))
      keys.push_back(std::string(key.key).append("=").append(key.value));
    EXPECT_EQ(keys, c.keys);
  }
}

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
    const AccountRequest request{c.mode, "JDoe", {{"Password", kPassword, "pw"}}};
    EXPECT_EQ(RefusedAsExisting(request, true), c.refused_when_there);
    EXPECT_FALSE(RefusedAsExisting(request, false));
    EXPECT_EQ(ResultMessageOf(request), c.result);
    EXPECT_EQ(PasswordOf(request), c.uses_password ? "pw" : "");
    EXPECT_EQ(SectionOf(request), "USER=JDoe");
  }
}

}  // namespace
