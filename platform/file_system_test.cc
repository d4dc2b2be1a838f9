// The existence test, as every system provides it.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/scratch_dir.h"

namespace {

class FileExistsTest : public ScratchDirTest {};

TEST_F(FileExistsTest, OnlyAFileExists) {
  WriteFile("vellum.ini", "[USER=a]\r\n");
  WriteFile("empty.ini", "");
  // A directory with a file's name, so the test shows that FileExists goes by the kind of entry
  // and not by its name.
  std::filesystem::create_directory(Path("folder.ini"));
  const struct {
    const char* label;
    std::string name;
    bool exists;
  } cases[] = {
      {"a file", Path("vellum.ini"), true},
      {"an empty file", Path("empty.ini"), true},
      {"a directory", Path("folder.ini"), false},
      {"a missing name", Path("missing.ini"), false},
      {"below a missing directory", Path("missing/vellum.ini"), false},
      {"below a file", Path("vellum.ini/x"), false},
      {"the empty name", "", false},
  };
  for (const auto& c : cases) {
    // All cases share one check, so the label tells which case failed.
    SCOPED_TRACE(c.label);
    // A name whose examination fails for another reason would end the process, so every case here
    // must be one that yields true or false.
    EXPECT_EQ(FileExists(c.name), c.exists);
  }
}

}  // namespace
