// -s on Windows: the password read from a redirected standard input, as a
// batch script gives it ("tarvex ... -s < password.txt").
#include <gtest/gtest.h>

#include "tests/stored_password.h"
#include "tests/tool_fixture.h"

namespace {

// The message the 106 refusals carry in their echoed output.
constexpr char kNotUsable[] = "Bad Parameter - Password not usable.";

class WindowsPasswordTest : public ToolTest {
 protected:
  // Writes input to input.txt and starts the tool with that file as standard input, like a
  // redirection in a batch; each call overwrites the file.
  ToolResult RunWithInput(const std::vector<std::string>& args, const std::string& input) {
    WriteFile("input.txt", input);
    StartOptions options;
    options.stdin_path = Path("input.txt");
    return Run(args, options);
  }

  // The stored password of jdoe, hashed again from plain with its salt.
  ::testing::AssertionResult Verifies(const std::string& plain) const {
    return PasswordVerifies(plain, StoredPasswordOf(ReadFile("vellum.ini"), "jdoe"));
  }
};

// Only the first line is the password: CR LF or a bare line feed ends it, later lines are ignored,
// a missing line end is accepted, and bytes above 127 are kept.
TEST_F(WindowsPasswordTest, ThePasswordIsTheFirstLineOfStandardInput) {
  const struct {
    const char* label;
    std::string input;
    std::string password;
  } cases[] = {
      {"CR LF, as a Windows editor ends it", "S3cret pass\r\nnext\r\n", "S3cret pass"},
      {"line feed", "pw\n", "pw"},
      {"no line end", "pw", "pw"},
      {"bytes above 127", "p\xe9w\r\n", "p\xe9w"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", "");
    const ToolResult result = RunWithInput({"-ma", "-ujdoe", "-s"}, c.input);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "User Add Successful\r\n");
    // A kept CR or a dropped byte in the stored password makes this check fail.
    EXPECT_TRUE(Verifies(c.password));
  }
}

// Each case is refused with 106, with the cause on standard error and the old password left in
// place; the 512-byte case puts the limit at 511 bytes.
TEST_F(WindowsPasswordTest, WhatIsNoPasswordIsRefusedWith106) {
  const std::string before = "[USER=jdoe]\r\nPassword=old\r\ntarvex=1\r\n";
  const struct {
    const char* label;
    std::string input;
    std::string cause;
  } cases[] = {
      {"nothing at all", "", "standard input ended before a password"},
      {"an empty line", "\r\nlater\r\n", "the password line is empty"},
      {"a line one byte too long", std::string(512, 'x') + "\r\n",
       "the password is longer than 511 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", before);
    const ToolResult result = RunWithInput({"-mc", "-ujdoe", "-s"}, c.input);
    EXPECT_EQ(result.status, 106);
    EXPECT_EQ(result.out, RefusalOutput(106, kNotUsable, "jdoe", "", "", "c", Path("vellum.ini")));
    EXPECT_EQ(result.err, "tarvex: password not usable: " + c.cause + "\n");
    EXPECT_EQ(ReadFile("vellum.ini"), before);
  }
}

}  // namespace
