// The run sequence on POSIX: paths spelled with "/", names that cannot be
// examined, a console that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/account_file_name.h"
#include "tests/tool_fixture.h"

namespace {

using PosixRunTest = ToolTest;

TEST_F(AccountFileNameTest, OnPosixBackslashesAndColonsAreOrdinaryCharacters) {
  MakeFolders();
  WriteFile("c:\\srv\\users.ini", "");
  ExpectResolved({
      {"backslashes make no directory part", "c:\\srv\\users.ini", Path("elsewhere"), 104,
       Path("c:\\srv\\users.ini")},
  });
}

TEST_F(PosixRunTest, AConsoleThatCannotBeWrittenEndsWith217) {
  StartOptions full;
  full.stdout_path = "/dev/full";
  ToolResult result = RunTarvex({}, full);
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(result.err, "tarvex: cannot write to standard output: No space left on device\n");

  StartOptions closed;
  closed.close_stdout = true;
  result = RunTarvex({"-mz"}, closed);
  EXPECT_EQ(result.status, 217);
  EXPECT_EQ(result.err, "tarvex: cannot write to standard output: Bad file descriptor\n");

  // Quiet runs write nothing to the console, so a closed one does not matter;
  // and the files the run opens never take the closed console's place.
  WriteFile("vellum.ini", "[USER=old]\r\ntarvex=1\r\n");
  result = RunTarvex({"-mz", "-q", "-l"}, closed);
  EXPECT_EQ(result.status, 104);
  EXPECT_EQ(result.err, "");
  // A console line that cannot be written never lands in the log instead.
  result = RunTarvex({"-ma", "-unew", "-l"}, closed);
  EXPECT_EQ(result.status, 217);
  const std::string log = ReadFile("tarvex.log");
  EXPECT_NE(log.find("\r\n"), 0u);
  EXPECT_EQ(log.find("\nUser Add Successful\r\n"), std::string::npos) << log;
  // The run-time error reaches the log once, as its stamped lines.
  const std::size_t error_line = log.find(": Runtime error 217 at ");
  EXPECT_NE(error_line, std::string::npos) << log;
  EXPECT_EQ(log.rfind("Runtime error"), error_line + 2) << log;
  EXPECT_NE(log.find(": cannot write to standard output: Bad file descriptor\r\n"),
            std::string::npos) << log;
}

// Only a name that is not there is "INI File Not Found"; a name that is there
// but cannot be examined is a failure of the system, with its reason.
TEST_F(PosixRunTest, OnlyAMissingNameIsNotFound) {
  ASSERT_EQ(mkdir(Path("data").c_str(), 0755), 0);
  WriteFile("data/users.ini", "");
  ASSERT_EQ(symlink("missing.ini", Path("dangling.ini").c_str()), 0);
  ASSERT_EQ(symlink("loop.ini", Path("loop.ini").c_str()), 0);
  const std::string too_long = Path(std::string(300, 'x') + ".ini");
  struct {
    const char* label;
    std::string name;
    bool as_nobody;
    int status;
    std::string err;  // after "tarvex: cannot examine " and the name
  } const cases[] = {
      {"no such file", Path("none.ini"), false, 101, ""},
      {"no such folder on the way", Path("none/users.ini"), false, 101, ""},
      {"a file where a folder is expected", Path("data/users.ini/x.ini"), false, 101, ""},
      {"a link to nothing", Path("dangling.ini"), false, 101, ""},
      {"a folder", Path("data"), false, 101, ""},
      {"a link loop", Path("loop.ini"), false, 217, ": Too many levels of symbolic links\n"},
      {"a name too long", too_long, false, 217, ": File name too long\n"},
      // Said with whom to run as.
      {"a folder the user may not search", Path("private/users.ini"), true, 217,
       ": Permission denied\ntarvex: run as root or as the owner of " + Path("private") +
           ", e.g. with sudo -u root\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.as_nobody && !IsRoot()) continue;
    if (c.as_nobody) {
      ASSERT_EQ(mkdir(Path("private").c_str(), 0700), 0);
      WriteFile("private/users.ini", "");
    }
    const std::vector<std::string> args = {"-mx", "-i" + c.name};
    const ToolResult result = c.as_nobody ? RunAsNobody(args) : RunTarvex(args);
    EXPECT_EQ(result.status, c.status);
    if (c.status == 101) {
      EXPECT_EQ(result.out, RefusalOutput(101, "INI File Not Found", "", "", "", "x", c.name));
      // The name has a folder: only the path looked at.
      EXPECT_EQ(result.err, "tarvex: no account file at " + c.name + "\n");
    } else {
      EXPECT_EQ(result.out.substr(0, 21), "Runtime error 217 at ");
      EXPECT_EQ(result.err, "tarvex: cannot examine " + c.name + c.err);
    }
  }
}

}  // namespace
