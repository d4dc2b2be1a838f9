// The run log on POSIX: settings from the locale the environment names.
#include <gtest/gtest.h>

#include "tests/log_fixture.h"

namespace {

using PosixLogTest = LogTest;

TEST_F(PosixLogTest, AnUnknownLocaleStampsAsTheCLocale) {
  environment_ = {"LC_ALL=", "LC_TIME=xx_NOWHERE.UTF-8"};
  EXPECT_EQ(Run({"-mx", "-l"}).status, 101);
  EXPECT_EQ(Unstamped(),
            Join(Header("-mx -l "), ErrorLines(101, "INI File Not Found", "", "", "x")));
}

}  // namespace
