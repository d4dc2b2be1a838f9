// Whether the sudo caller in the environment is believed.
#include "platform/linux/sudo_caller.h"

#include <gtest/gtest.h>

namespace {

TEST(SudoCallerTest, BelievedOnlyAsSudoLeavesTheProcess) {
  // Rows give real and effective ids, SUDO_UID's text and the verdict; "10x0" stops from_chars
  // before its end, "-1" and twenty digits make it report an error, and a caller equal to the real
  // id is refused.
  const struct {
    const char* label;
    unsigned real, effective;
    const char* sudo_uid;
    bool trusted;
  } cases[] = {
      {"the superuser, through sudo", 0, 0, "1000", true},
      {"the superuser, variables set by hand", 0, 0, "", true},
      {"another user through sudo -u", 998, 998, "1000", true},
      {"a user naming themselves", 1000, 1000, "1000", false},
      {"no SUDO_UID", 998, 998, "", false},
      {"SUDO_UID not a number", 998, 998, "10x0", false},
      {"SUDO_UID negative", 998, 998, "-1", false},
      {"SUDO_UID too large", 998, 998, "99999999999999999999", false},
      {"real and effective ids differ", 1000, 0, "1001", false},
  };
  // SCOPED_TRACE puts the row's label on any failure inside the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(SudoCallerIsTrusted(c.real, c.effective, c.sudo_uid), c.trusted);
  }
}

}  // namespace
