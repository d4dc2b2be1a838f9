// The run sequence as a user sees it: usage text, refusals, exit statuses.
#include <gtest/gtest.h>

#include "tests/tool_fixture.h"

namespace {

using RunTest = ToolTest;

TEST_F(RunTest, AnEmptyCommandLineShowsTheUsageText) {
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string out;
    std::string err = "";  // the warnings on standard error
  } const cases[] = {
      {"no parameters", {}, kUsageText},
      {"quiet alone prints nothing", {"-q"}, ""},
      {"a switch without a value", {"-e"}, kUsageText,
       "tarvex: warning: \"-e\" has no value and is ignored\n"},
      {"log alone", {"-l"}, kUsageText},
      {"options that normalising removes", {"-m", "-l", "-x"}, kUsageText,
       "tarvex: warning: \"-m\" has no value and is ignored\n"
       "tarvex: warning: \"-x\" has no value and is ignored\n"},
      {"a quiet run warns of nothing", {"-m", "-q", "-x"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
  // A log asked for on an empty command line is never created.
  EXPECT_FALSE(Exists("tarvex.log"));
}

TEST_F(RunTest, RefusalsPrintTheUsageAndTheErrorBlock) {
  const std::string ini = Path("vellum.ini");
  struct {
    const char* label;
    bool file_exists;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err = "";  // the warnings on standard error
  } const cases[] = {
      {"missing account file", false, {"-mx"}, 101,
       RefusalOutput(101, "INI File Not Found", "", "", "", "x", ini)},
      {"the file is tested before the mode", false, {"-ujdoe", "-mz"}, 101,
       RefusalOutput(101, "INI File Not Found", "jdoe", "", "", "z", ini)},
      {"bad mode", true, {"-mX", "-uJDoe", "-pS3cret", "-gStaff"}, 104,
       RefusalOutput(104, "Bad Mode Parameter - Mode not supported.", "JDoe", "S3cret", "Staff", "x", ini)},
      {"no mode at all", true, {"-ujdoe"}, 104,
       RefusalOutput(104, "Bad Mode Parameter - Mode not supported.", "jdoe", "", "", "", ini)},
      {"an empty mode leaves the typed one", true, {"-m", "-madd"}, 104,
       RefusalOutput(104, "Bad Mode Parameter - Mode not supported.", "", "", "", "add", ini),
       "tarvex: warning: \"-m\" has no value and is ignored\n"
       "tarvex: warning: \"-m\" is given 2 times; only \"-madd\" counts\n"},
      {"a mode word that does not start with a/c/d", true, {"-mx", "-ma"}, 104,
       RefusalOutput(104, "Bad Mode Parameter - Mode not supported.", "", "", "", "x", ini),
       "tarvex: warning: \"-m\" is given 2 times; only \"-mx\" counts\n"},
      {"quiet refusal prints nothing", false, {"-q", "-ma", "-ujdoe"}, 101, ""},
      {"quiet bad mode prints nothing", true, {"-mq", "-q"}, 104, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.file_exists)
      WriteFile("vellum.ini", "");
    else
      std::remove(ini.c_str());
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(RunTest, LongParametersAreKeptWhole) {
  WriteFile("vellum.ini", "");
  const std::string user(300, 'u');
  const ToolResult result = RunTarvex({"-mz", "-u" + user});
  EXPECT_EQ(result.status, 104);
  EXPECT_EQ(result.out, RefusalOutput(104, "Bad Mode Parameter - Mode not supported.", user, "", "",
                                   "z", Path("vellum.ini")));
}

}  // namespace
