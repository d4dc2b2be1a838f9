// The names beside the account file.
#include "platform/account_file_names.h"

#include <gtest/gtest.h>

namespace {

TEST(NewContentsNames, NameTheRunThatWritesThem) {
  EXPECT_EQ(NewContentsName("vellum.ini", 4711), "vellum.ini.tarvex-new.4711");
  const struct {
    const char* name;
    long long owner;
  } cases[] = {
      {"vellum.ini.tarvex-new.4711", 4711},
      {"vellum.ini.tarvex-new.4294967295", 4294967295},
      {"vellum.ini.tarvex-new", -1},
      {"vellum.ini.tarvex-new.", 0},
      {"vellum.ini.tarvex-new.12x", 0},
      {"vellum.ini.tarvex-new.123456789012", 0},
      {"vellum.ini.tarvex-newer", 0},
      {"other.ini.tarvex-new.4711", 0},
      {"vellum.ini", 0},
      {"vellum.ini.lock", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NewContentsOwner("vellum.ini", c.name), c.owner);
  }
}

}  // namespace
