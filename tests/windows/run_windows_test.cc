// The run sequence on Windows: the raw command line cut by the tool itself,
// paths with drive letters, "\" and ":", names the system would read more
// into, a console that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/account_file_name.h"
#include "tests/tool_fixture.h"

namespace {

using WindowsRunTest = ToolTest;

const char kBadMode[] = "Bad Mode Parameter - Mode not supported.";

TEST_F(WindowsRunTest, TheRawCommandLineIsCutByTheTool) {
  WriteFile("vellum.ini", "");
  const std::string tool = "\"" + Tool() + "\"";
  const struct {
    const char* label;
    std::string line;  // after the program's word
    std::string user, password, group;
  } cases[] = {
      {"empty quote pairs are skipped", " \"\" -mz \"\" -u\"\"jdoe", "jdoe", "", ""},
      {"quoted and plain stretches join", " -mz -u\"j d\"oe -g\"st\"\"aff\"", "j doe", "", "staff"},
      {"an open quote runs to the end", " -mz -p\"open  end", "", "open  end", ""},
      {"a backslash is no escape", " -mz -g\\\"a b\\\"", "", "", "\\a b\\"},
      {"tabs and runs of blanks", "\t -mz\t\t-ujdoe   ", "jdoe", "", ""},
      {"bytes above 127", " -mz -u\xe9t\xe9", "\xe9t\xe9", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StartOptions raw;
    raw.raw_command_line = tool + c.line;
    const ToolResult result = RunTarvex({}, raw);
    EXPECT_EQ(result.status, 104);
    EXPECT_EQ(result.out, RefusalOutput(104, kBadMode, c.user, c.password, c.group, "z",
                                        Path("vellum.ini")));
  }
}

TEST_F(WindowsRunTest, ParameterZeroIsTheExecutablesPathNotTheWordTyped) {
  WriteFile("vellum.ini", "");
  StartOptions raw;
  raw.raw_command_line = "tarvex -mz -l";
  EXPECT_EQ(RunTarvex({}, raw).status, 104);
  const std::string log = ReadFile("tarvex.log");
  EXPECT_NE(log.find(Tool() + " -mz -l \r\n"), std::string::npos) << log;
}

TEST_F(AccountFileNameTest, OnWindowsDrivesSlashesWildcardsAndTrailingDots) {
  MakeFolders();
  const std::string elsewhere = Path("elsewhere");
  const std::string drive = Dir().substr(0, 2);  // "C:"
  const std::string here = Dir().substr(2);      // the folder on its drive
  ExpectResolved({
      {"a name on the drive's current directory", drive + "users.ini", Dir(), 104,
       drive + "users.ini"},
      {"a path from the drive's root", here + "\\users.ini", elsewhere, 104, here + "\\users.ini"},
      {"a slash makes no directory part", "data/users.ini", elsewhere, 104,
       Path("data/users.ini")},
      {"a wildcard names no file", "user?.ini", Dir(), 101, Path("user?.ini")},
      {"a star names no file", "*.ini", Dir(), 101, Path("*.ini")},
      {"a trailing dot names no file", "users.ini.", Dir(), 101, Path("users.ini.")},
  });
}

// A run that finds no account file points at the zip's sample beside the
// tool, when it is there; a name the tool reads as having no folder ("/"
// is none to it) is looked for beside the tool, and the current folder's
// file is named with ".\\".
TEST_F(WindowsRunTest, AMissingAccountFilePointsAtTheSampleOfTheZip) {
  std::filesystem::create_directories(Path("work\\data"));
  WriteFile("work\\data\\users.ini", "");
  const ToolResult without = RunTarvex({"-ma", "-ujdoe"});
  EXPECT_EQ(without.status, 101);
  EXPECT_EQ(without.err, MissingFileHints());

  std::filesystem::create_directories(Path("sample"));
  WriteFile("sample\\vellum.ini", "[USER=sample]\r\n");
  const std::string sample_line =
      "tarvex: a sample account file to start from: " + Path("sample\\vellum.ini") + "\n";
  const ToolResult with = RunTarvex({"-ma", "-ujdoe"});
  EXPECT_EQ(with.status, 101);
  EXPECT_EQ(with.err, MissingFileHints() + sample_line);

  const ToolResult slashed = RunTarvex({"-ma", "-ujdoe", "-idata/users.ini"}, Path("work"));
  EXPECT_EQ(slashed.status, 101);
  EXPECT_EQ(slashed.err, MissingFileHints("data/users.ini", false) +
                             "tarvex: the current folder holds data/users.ini: to use it, give "
                             "-i.\\data/users.ini\n" +
                             sample_line);
  const ToolResult suggested = RunTarvex({"-ma", "-ujdoe", "-i.\\data/users.ini"}, Path("work"));
  EXPECT_EQ(suggested.status, 0) << suggested.err;
  EXPECT_EQ(ReadFile("work\\data\\users.ini"), "[USER=jdoe]\r\ntarvex=1\r\n");
}

TEST_F(WindowsRunTest, ANameThatCannotBeExaminedEndsWith217) {
  const std::string too_long = Path(std::string(300, 'x') + ".ini");
  const ToolResult result = RunTarvex({"-mx", "-i" + too_long});
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(result.out.substr(0, 21), "Runtime error 217 at ");
  EXPECT_EQ(result.err.rfind("tarvex: cannot examine " + too_long + ": ", 0), 0u) << result.err;
}

TEST_F(WindowsRunTest, AConsoleThatCannotBeWrittenEndsWith217) {
  StartOptions closed;
  closed.close_stdout = true;
  ToolResult result = RunTarvex({"-mz"}, closed);
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(result.err.rfind("tarvex: cannot write to standard output: ", 0), 0u) << result.err;

  // Quiet runs write nothing to the console, so a closed one does not matter;
  // a console line that cannot be written never lands in the log instead.
  WriteFile("vellum.ini", "[USER=old]\r\ntarvex=1\r\n");
  result = RunTarvex({"-mz", "-q", "-l"}, closed);
  EXPECT_EQ(result.status, 104);
  EXPECT_EQ(result.err, "");
  result = RunTarvex({"-ma", "-unew", "-l"}, closed);
  EXPECT_EQ(result.status, 217);
  const std::string log = ReadFile("tarvex.log");
  EXPECT_EQ(log.find("\nUser Add Successful\r\n"), std::string::npos) << log;
  // The run-time error reaches the log once, as its stamped lines.
  const std::size_t error_line = log.find(": Runtime error 217 at ");
  EXPECT_NE(error_line, std::string::npos) << log;
  EXPECT_EQ(log.rfind("Runtime error"), error_line + 2) << log;
  EXPECT_NE(log.find(": cannot write to standard output: "), std::string::npos) << log;
}

// The access list says who may read a batch file that holds passwords.
TEST_F(WindowsRunTest, ABatchWithPasswordsEveryoneMayReadIsWarnedOf) {
  const std::string warning =
      "tarvex: warning: batch jobs.txt holds passwords and users other than its owner may read "
      "it\n";
  const struct {
    const char* label;
    bool others;
    std::string err;
  } cases[] = {{"everyone may read it", true, warning}, {"the owner alone", false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", "");
    WriteFile("jobs.txt", "-mc -ubob -pS3cret\n");
    LetOthersRead("jobs.txt", c.others);
    const ToolResult result = RunTarvex({"-bjobs.txt"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, c.err);
  }
}

}  // namespace
