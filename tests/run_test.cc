// The run sequence as a user sees it: usage text, refusals, exit statuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "tests/tool_fixture.h"

namespace {

using RunTest = ToolTest;

// Every case ends with status 0. A command line with nothing to act on prints the usage text, and
// "-q" suppresses both the usage text and the warnings. "-l" is silent, while "-m" and "-x" with
// no value each draw a warning.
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
  // No account file is written, so these runs never get as far as looking for one.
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

// RefusalOutput takes the user, password, group and mode as given. "-mX" shows as "x", and an
// absent "-m" leaves the mode empty. The first "-m" that has a value counts: "-m -madd" keeps
// "add", and "-mx -ma" keeps "x". A mode of "add" is still refused, so the mode is not judged by
// its first letter alone.
TEST_F(RunTest, RefusalsPrintTheUsageAndTheErrorBlock) {
  const std::string ini = Path("vellum.ini");
  struct {
    const char* label;
    bool file_exists;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err = "";  // the warnings and hints on standard error
  } const cases[] = {
      {"missing account file", false, {"-mx"}, 101,
       RefusalOutput(101, "INI File Not Found", "", "", "", "x", ini), MissingFileHints()},
      {"the file is tested before the mode", false, {"-ujdoe", "-mz"}, 101,
       RefusalOutput(101, "INI File Not Found", "jdoe", "", "", "z", ini), MissingFileHints()},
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
    // std::remove on a file that is not there just fails, so a missing file needs no check first.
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
  // 300 bytes of "u" must come back whole in the refusal block, not shortened.
  const std::string user(300, 'u');
  const ToolResult result = RunTarvex({"-mz", "-u" + user});
  EXPECT_EQ(result.status, 104);
  EXPECT_EQ(result.out, RefusalOutput(104, "Bad Mode Parameter - Mode not supported.", user, "", "",
                                   "z", Path("vellum.ini")));
}

// A refusal says on standard error what to do next, after everything else
// it says there; standard output and the status are those of the refusal.
// A suggested "-i" works when given.
TEST_F(RunTest, RefusalsSayWhatToDoNext) {
  // The runs below use work as their current folder. users.ini there is what the hint points to,
  // and what the last run edits.
  std::filesystem::create_directories(Path("work"));
  WriteFile("work/users.ini", "");
  // The suggested "-i" prefix follows the native path style: ".\" on Windows, "./" elsewhere.
  const std::string here = NativePathStyle() == PathStyle::Windows ? ".\\" : "./";
  // The folder "none" is never created, so this name has a folder that does not exist. Only the
  // plain "no account file at" line is expected for it.
  const std::string elsewhere = Path("none") +
                                static_cast<char>(std::filesystem::path::preferred_separator) +
                                "users.ini";
  const std::string existing = "[USER=jdoe]\r\nGroup=staff\r\n";
  struct {
    const char* label;
    std::string account_file;  // Dir()'s vellum.ini; none when empty
    std::vector<std::string> args;
    int status;
    std::string err;
  } const cases[] = {
      {"no -i, and no file beside the tool", "", {"-ma", "-ujdoe"}, 101, MissingFileHints()},
      {"a name without a folder that the current folder holds", "",
       {"-ma", "-ujdoe", "-iusers.ini"}, 101,
       MissingFileHints("users.ini", false) +
           "tarvex: the current folder holds users.ini: to use it, give -i" + here + "users.ini\n"},
      {"a name with a folder", "", {"-ma", "-ujdoe", "-i" + elsewhere}, 101,
       "tarvex: no account file at " + elsewhere + "\n"},
      {"after the warnings", "", {"-ma", "-ujdoe", "stray"}, 101,
       "tarvex: warning: \"stray\" is not an option and is ignored\n" + MissingFileHints()},
      {"quiet", "", {"-ma", "-ujdoe", "-iusers.ini", "-q"}, 101, ""},
      {"an add of an account that exists", existing, {"-ma", "-ujdoe"}, 103, kUserExistsHint},
      {"after the notice of a test run", existing, {"-ma", "-ujdoe", "-t"}, 103,
       "tarvex: test run: nothing was written\n" + std::string(kUserExistsHint)},
      {"quiet, the account existing", existing, {"-ma", "-ujdoe", "-q"}, 103, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case begins without vellum.ini beside the tool unless account_file is non-empty.
    std::remove(Path("vellum.ini").c_str());
    if (!c.account_file.empty()) WriteFile("vellum.ini", c.account_file);
    const ToolResult result = RunTarvex(c.args, Path("work"));
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
  }

  // The exact "-i" text the hint suggested is used to prove that it works. No "-g" is given, so
  // the new section holds only the tarvex line.
  const ToolResult suggested =
      RunTarvex({"-ma", "-ujdoe", "-i" + here + "users.ini"}, Path("work"));
  EXPECT_EQ(suggested.status, 0) << suggested.err;
  EXPECT_EQ(ReadFile("work/users.ini"), "[USER=jdoe]\r\ntarvex=1\r\n");
}

}  // namespace
