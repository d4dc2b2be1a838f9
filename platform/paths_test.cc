// Path text, in both styles.
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace {

TEST(Paths, DirectoryPartAndExtensionInPosixStyle) {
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
    EXPECT_EQ(DirectoryPart(c.path, PathStyle::Posix), c.directory);
    EXPECT_EQ(ChangeExtension(c.path, ".log", PathStyle::Posix), c.log);
  }
}

TEST(Paths, DirectoryPartAndExtensionInWindowsStyle) {
  struct {
    const char* path;
    const char* directory;
    const char* log;
  } const cases[] = {
      {"C:\\bin\\tool.exe", "C:\\bin\\", "C:\\bin\\tool.log"},
      {"C:\\t.d\\tarvex", "C:\\t.d\\", "C:\\t.d\\tarvex.log"},
      {"c:users.ini", "c:", "c:users.log"},
      {"c:", "c:", "c:.log"},
      {"data\\users.ini", "data\\", "data\\users.log"},
      {"\\\\server\\share\\u.ini", "\\\\server\\share\\", "\\\\server\\share\\u.log"},
      {"users.ini", "", "users.log"},
      {"a.b:c", "a.b:", "a.b:c.log"},
      {"a.b\\c", "a.b\\", "a.b\\c.log"},
      {"slash/is.ordinary", "", "slash/is.log"},
      {"/srv/users", "", "/srv/users.log"},
      {"C:\\a\\.hidden", "C:\\a\\", "C:\\a\\.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DirectoryPart(c.path, PathStyle::Windows), c.directory);
    EXPECT_EQ(ChangeExtension(c.path, ".log", PathStyle::Windows), c.log);
  }
}

}  // namespace
