// Warnings on standard error for parameters that are ignored or most likely
// misread: standard output, the exit status and the account file stay as
// they are.
#include <gtest/gtest.h>

#include "tests/tool_fixture.h"

namespace {

using DiagnosticsTest = ToolTest;

TEST_F(DiagnosticsTest, WarningsChangeNothingButStandardError) {
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string out;
    std::string after;
    std::string err;
  } const cases[] = {
      {"a group after a blank is left unset", {"-ma", "-ujdoe", "-g", "staff"},
       "User Add Successful\r\n", "[USER=old]\r\ntarvex=1\r\n[USER=jdoe]\r\ntarvex=1\r\n",
       "tarvex: warning: \"-g\" has no value and is ignored\n"
       "tarvex: warning: \"staff\" is not an option and is ignored; did you mean \"-gstaff\"?\n"},
      {"a mode word that deletes", {"-mdisable", "-uold"}, "User Delete Successful\r\n", "",
       "tarvex: warning: \"-mdisable\" is read as mode d (delete)\n"},
      {"unknown options", {"--help", "-mc", "-uold", "--dry-run"}, "User Change Successful\r\n",
       "[USER=old]\r\ntarvex=1\r\n",
       "tarvex: warning: \"--help\" is not an option of tarvex and is ignored\n"
       "tarvex: warning: \"--dry-run\" is not an option of tarvex and is ignored\n"},
      {"quiet runs warn of nothing", {"-q", "-mdisable", "-uold", "x"}, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", "[USER=old]\r\ntarvex=1\r\n");
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile("vellum.ini"), c.after);
  }
}

TEST_F(DiagnosticsTest, RefusalsSayWhichOptionAndWhy) {
  const std::string ini = Path("vellum.ini");
  const std::string long_password(512, 'p');
  struct {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } const cases[] = {
      {"a control character names its option and byte", {"-ma", "-ujdoe", "-gstaff\rx"}, 105,
       RefusalOutput(105, "Bad Parameter - Character not allowed.", "jdoe", "", "staff\rx", "a",
                     ini),
       "tarvex: \"-g\" holds the byte 0x0D, which cannot be written into the account file\n"},
      {"a bracket in the user name", {"-md", "-ua]b"}, 105,
       RefusalOutput(105, "Bad Parameter - Character not allowed.", "a]b", "", "", "d", ini),
       "tarvex: \"-u\" holds the byte \"]\", which cannot be written into the account file\n"},
      {"a -p longer than the password library takes", {"-ma", "-ujdoe", "-p" + long_password},
       106,
       RefusalOutput(106, "Bad Parameter - Password not usable.", "jdoe", long_password, "", "a",
                     ini),
       "tarvex: password not usable: the password is longer than 511 bytes\n"},
      {"the longest -p is taken", {"-mc", "-ujdoe", "-p" + long_password.substr(1), "-q"}, 0, "",
       ""},
      {"a long -p in delete mode is not used", {"-md", "-ujdoe", "-p" + long_password}, 0,
       "User Delete Successful\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", "");
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    if (c.status != 0) {
      EXPECT_EQ(ReadFile("vellum.ini"), "");
    }
  }
}

TEST_F(DiagnosticsTest, LikelyTyposAreWarnedOfAndStoredAsBefore) {
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string after;
    std::string err;
  } const cases[] = {
      {"a yes/no value that is neither", {"-mc", "-uold", "-eon"},
       "[USER=old]\r\ntarvex=1\r\nEnable=NO\r\n",
       "tarvex: warning: \"-eon\" starts with neither Y nor N: Enable is stored as NO\n"},
      {"path and permissions split in two", {"-mc", "-uold", "-a/srv/files/joe", "-arl"},
       "[USER=old]\r\ntarvex=1\r\naccess1=/SRV/FILES/JOE\r\naccess2=RL\r\n",
       "tarvex: warning: \"-a/srv/files/joe\" has no comma: an access entry is the path, a "
       "comma and the permissions, in one value\n"
       "tarvex: warning: \"-arl\" has no comma: an access entry is the path, a comma and the "
       "permissions, in one value\n"},
      {"a group given twice", {"-mc", "-uold", "-gstaff", "-gusers"},
       "[USER=old]\r\ntarvex=1\r\nGroup=staff\r\n",
       "tarvex: warning: \"-g\" is given 2 times; only \"-gstaff\" counts\n"},
      {"quiet runs warn of nothing", {"-q", "-mc", "-uold", "-gstaff", "-gusers", "-e1"},
       "[USER=old]\r\ntarvex=1\r\nGroup=staff\r\nEnable=NO\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", "[USER=old]\r\ntarvex=1\r\n");
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile("vellum.ini"), c.after);
  }
}

}  // namespace
