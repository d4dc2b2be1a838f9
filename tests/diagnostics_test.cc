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
    const ToolResult result = Run(c.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile("vellum.ini"), c.after);
  }
}

}  // namespace
