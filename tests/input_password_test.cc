// The password of "-s" where every system behaves the same: read from a
// file given as standard input, as a script gives it ("tarvex ... -s <
// password.txt"), refused with 106 when it is no password, and never shown.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/stored_password.h"
#include "tests/tool_fixture.h"

namespace {

constexpr char kNotUsable[] = "Bad Parameter - Password not usable.";

std::string Cause(const std::string& cause) {
  return "tarvex: password not usable: " + cause + "\n";
}

class InputPasswordTest : public ToolTest {
 protected:
  // Runs the tool with standard input read from a file holding these bytes.
  ToolResult RunWithInput(const std::vector<std::string>& args, const std::string& bytes) {
    WriteFile("input.txt", bytes);
    StartOptions options;
    options.stdin_path = Path("input.txt");
    return RunTarvex(args, options);
  }

  // Puts the stand-in password library in the real one's place.
  void UseStandInLibrary() const {
    std::filesystem::copy_file(STAND_IN_PASSWD, Path(PASSWD_LIBRARY_NAME),
                               std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(InputPasswordTest, ThePasswordIsTheFirstLineWithoutItsLineEnd) {
  const struct {
    const char* label;
    std::string input;
    std::string password;
  } cases[] = {
      {"line feed", "pw\n", "pw"},
      {"CR LF, as a Windows editor ends it", "S3cret pass\r\nnext\r\n", "S3cret pass"},
      {"no line end", "pw", "pw"},
      {"a CR at the end of the input stays", "pw\r", "pw\r"},
      {"a CR inside the line stays", "p\rw\n", "p\rw"},
      {"only the first line", "first\nsecond\n", "first"},
      {"blanks, tabs and bytes above 127 stay", " a\tb \xe9\n", " a\tb \xe9"},
      {"the longest taken", std::string(511, 'x') + "\r\n", std::string(511, 'x')},
      {"a UTF-8 byte-order mark before it, as Notepad saves a file",
       "\xEF\xBB\xBFS3cret pass\r\n", "S3cret pass"},
      {"the longest after a byte-order mark", "\xEF\xBB\xBF" + std::string(511, 'x') + "\r\n",
       std::string(511, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", "");
    const ToolResult result = RunWithInput({"-ma", "-ujdoe", "-s"}, c.input);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "User Add Successful\r\n");
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(PasswordVerifies(c.password, StoredPasswordOf(ReadFile("vellum.ini"), "jdoe")));
  }
}

TEST_F(InputPasswordTest, WhatIsNoPasswordIsRefusedWith106) {
  const std::string before = "[USER=jdoe]\r\nPassword=old\r\ntarvex=1\r\n";
  const struct {
    const char* label;
    std::vector<std::string> args;
    std::string input;
    std::string cause;
    std::string shown;  // the error block's password
  } cases[] = {
      {"nothing at all", {"-mc", "-ujdoe", "-s"}, "", "standard input ended before a password", ""},
      {"an empty line", {"-mc", "-ujdoe", "-s"}, "\nlater\n", "the password line is empty", ""},
      {"an empty line with CR LF", {"-mc", "-ujdoe", "-s"}, "\r\nlater\r\n",
       "the password line is empty", ""},
      {"a line one byte too long", {"-mc", "-ujdoe", "-s"}, std::string(512, 'x') + "\r\n",
       "the password is longer than 511 bytes", ""},
      {"a NUL byte", {"-mc", "-ujdoe", "-s"}, std::string("pw\0rd\n", 6),
       "the password holds a NUL byte", ""},
      {"-s and -p together", {"-mc", "-ujdoe", "-s", "-pS3cret"}, "other\n",
       "-s and -p both give a password; give it one way only", "S3cret"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", before);
    const ToolResult result = RunWithInput(c.args, c.input);
    EXPECT_EQ(result.status, 106);
    EXPECT_EQ(result.out,
              RefusalOutput(106, kNotUsable, "jdoe", c.shown, "", "c", Path("vellum.ini")));
    EXPECT_EQ(result.err, Cause(c.cause));
    EXPECT_EQ(ReadFile("vellum.ini"), before);
  }
  // Quiet mode prints nothing, but the cause still goes to standard error.
  WriteFile("vellum.ini", before);
  const ToolResult quiet = RunWithInput({"-mc", "-ujdoe", "-s", "-q"}, "");
  EXPECT_EQ(quiet.status, 106);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, Cause("standard input ended before a password"));
}

// Without a standard input (closed, or none given) there is no password:
// the run is refused as for an input that ended, not as a failure.
TEST_F(InputPasswordTest, NoStandardInputIsRefusedWith106) {
  const std::string before = "[USER=jdoe]\r\nPassword=old\r\ntarvex=1\r\n";
  WriteFile("vellum.ini", before);
  StartOptions closed;
  closed.close_stdin = true;
  const ToolResult result = RunTarvex({"-mc", "-ujdoe", "-s"}, closed);
  EXPECT_EQ(result.status, 106);
  EXPECT_EQ(result.out, RefusalOutput(106, kNotUsable, "jdoe", "", "", "c", Path("vellum.ini")));
  EXPECT_EQ(result.err, Cause("standard input ended before a password"));
  EXPECT_EQ(ReadFile("vellum.ini"), before);
}

TEST_F(InputPasswordTest, ThePasswordIsNeverShown) {
  UseStandInLibrary();
  const std::string before = "[USER=jdoe]\r\nGroup=staff\r\ntarvex=1\r\n";
  WriteFile("vellum.ini", before);
  const ToolResult result = RunWithInput({"-ma", "-ujdoe", "-s", "-l"}, "S3cret\n");
  EXPECT_EQ(result.status, 103);
  EXPECT_EQ(result.out, RefusalOutput(103, "User Already Exists", "jdoe", "********", "", "a",
                                      Path("vellum.ini")));
  const std::string log = ReadFile("tarvex.log");
  EXPECT_NE(log.find(Tool() + " -ma -ujdoe -s -l \r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(":   PASS  :********\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("S3cret"), std::string::npos) << log;
  EXPECT_EQ(ReadFile("vellum.ini"), before);
}

// A value typed after "-s" is most likely the password in the wrong place:
// the log masks it, and a warning says that "-s" takes none.
TEST_F(InputPasswordTest, AValueAfterTheInputSwitchIsMaskedAndWarnedOf) {
  WriteFile("vellum.ini", "");
  const ToolResult result = RunWithInput({"-ma", "-ujdoe", "-sS3cret", "-l"}, "pw\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "User Add Successful\r\n");
  EXPECT_EQ(result.err, "tarvex: warning: \"-s\" takes no value; what follows it is ignored\n");
  const std::string log = ReadFile("tarvex.log");
  EXPECT_NE(log.find(Tool() + " -ma -ujdoe -s******** -l \r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("S3cret"), std::string::npos) << log;
  EXPECT_TRUE(PasswordVerifies("pw", StoredPasswordOf(ReadFile("vellum.ini"), "jdoe")));
}

}  // namespace
