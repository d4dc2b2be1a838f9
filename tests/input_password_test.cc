// The password of "-s" where every system behaves the same.
#include <gtest/gtest.h>

#include "tests/tool_fixture.h"

namespace {

class InputPasswordTest : public ToolTest {};

// Without a standard input (closed, or none given) there is no password:
// the run is refused as for an input that ended, not as a failure.
TEST_F(InputPasswordTest, NoStandardInputIsRefusedWith106) {
  const std::string before = "[USER=jdoe]\r\nPassword=old\r\ntarvex=1\r\n";
  WriteFile("vellum.ini", before);
  StartOptions closed;
  closed.close_stdin = true;
  const ToolResult result = Run({"-mc", "-ujdoe", "-s"}, closed);
  EXPECT_EQ(result.status, 106);
  EXPECT_EQ(result.out, RefusalOutput(106, "Bad Parameter - Password not usable.", "jdoe", "", "",
                                      "c", Path("vellum.ini")));
  EXPECT_EQ(result.err, "tarvex: password not usable: standard input ended before a password\n");
  EXPECT_EQ(ReadFile("vellum.ini"), before);
}

}  // namespace
