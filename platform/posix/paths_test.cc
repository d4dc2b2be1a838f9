// Path text on POSIX.
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace {

TEST(Paths, DirectoryPartAndExtension) {
  struct {
    const char* path;
    const char* directory;
    const char* log;
  } const cases[] = {
      {"/opt/tarvex/tarvex", "/opt/tarvex/", "/opt/tarvex/tarvex.log"},
      {"/opt/t.d/tarvex", "/opt/t.d/", "/opt/t.d/tarvex.log"},
      {"/opt/tool.exe", "/opt/", "/opt/tool.log"},
      {"users.ini", "", "users.log"},
      {"c:\\srv\\users.ini", "", "c:\\srv\\users.log"},
      {"data\\users", "", "data\\users.log"},
      {"/a/.hidden", "/a/", "/a/.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DirectoryPart(c.path), c.directory);
    // "/a/.hidden" gives "/a/.log": the dot after the slash counts as the extension's start.
    EXPECT_EQ(ChangeExtension(c.path, ".log"), c.log);
  }
}

}  // namespace
