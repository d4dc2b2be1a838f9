// The existence test on Windows: no name stands for a file of another name.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include "tests/scratch_dir.h"

namespace {

class WindowsFileExistsTest : public ScratchDirTest {};

// Each row names the file written below in a way the system would rewrite or would point
// elsewhere; only the plain name, another letter case and a forward slash find it, and the folder
// itself never counts as a file.
TEST_F(WindowsFileExistsTest, WildcardsAndTrailingBlanksOrDotsFindNothing) {
  WriteFile("vellum.ini", "[USER=a]\r\n");
  // A label for the trace, the full name handed to FileExists, and the answer expected.
  const struct {
    const char* label;
    std::string name;
    bool exists;
  } cases[] = {
      {"the file", Path("vellum.ini"), true},
      {"other letter case", Path("VELLUM.INI"), true},
      {"forward slash", Dir() + "/vellum.ini", true},
      {"star", Path("*.ini"), false},
      {"question mark", Path("vellum.in?"), false},
      {"star in the folder", Dir() + "\\..\\" + "*\\vellum.ini", false},
      {"trailing dot", Path("vellum.ini."), false},
      {"trailing blank", Path("vellum.ini "), false},
      {"stream of the file", Path("vellum.ini:x"), false},
      {"data stream named", Path("vellum.ini::$DATA"), false},
      {"the folder", Dir(), false},
      {"the folder with a separator", Dir() + "\\", false},
  };
  // The trace labels each failure with its row, since every row is checked in one test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FileExists(c.name), c.exists);
  }
}

}  // namespace
