// The names beside the account file, and which of them a run removes.
#include "platform/account_file_names.h"

#include <gtest/gtest.h>

namespace {

TEST(NewContentsNames, NameTheRunThatWritesThem) {
  EXPECT_EQ(NewContentsName("vellum.ini", 4711), "vellum.ini.tarvex-new.4711");
  EXPECT_EQ(NewContentsPattern("C:\\data\\vellum.ini"), "C:\\data\\vellum.ini.tarvex-new.*");
  const struct {
    const char* name;
    std::uint64_t owner;
  } cases[] = {
      {"vellum.ini.tarvex-new.4711", 4711},
      {"vellum.ini.tarvex-new.4294967295", 4294967295},
      // No run makes the name without a number: not a run's.
      {"vellum.ini.tarvex-new", 0},
      {"vellum.ini.tarvex-new.", 0},
      {"vellum.ini.tarvex-new.12x", 0},
      {"vellum.ini.tarvex-new.-12", 0},
      {"vellum.ini.tarvex-new.12345678901", 0},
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

// What a run removes: the new contents of runs that no longer run, and one
// with its own number (an earlier process had it); never another file's,
// a running run's, or a name no run makes.
TEST(NewContentsNames, TheLeftoversOfRunsThatNoLongerRunAreChosen) {
  const std::vector<std::string> names = {
      "vellum.ini",
      "vellum.ini.lock",
      "vellum.ini.tarvex-new.12",  // gone
      "vellum.ini.tarvex-new.34",  // running
      "vellum.ini.tarvex-new.56",  // this process's number
      "vellum.ini.tarvex-new",     // no run's
      "vellum.ini.tarvex-new.7x",  // no run's
      "other.ini.tarvex-new.12",   // another file's
      "vellum.ini.tarvex-new.78",  // gone
  };
  std::vector<std::uint64_t> asked;
  const auto running = [&asked](std::uint64_t process) {
    asked.push_back(process);
    return process == 34 || process == 56;
  };
  EXPECT_EQ(LeftoverNames("vellum.ini", names, 56, running),
            (std::vector<std::string>{"vellum.ini.tarvex-new.12", "vellum.ini.tarvex-new.56",
                                      "vellum.ini.tarvex-new.78"}));
  // Only the numbers of the file's own new contents are asked about.
  EXPECT_EQ(asked, (std::vector<std::uint64_t>{12, 34, 78}));
}

}  // namespace
