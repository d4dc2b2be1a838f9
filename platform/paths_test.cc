// Path text, in both styles.
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace {

TEST(Paths, DirectoryPartAndExtensionInPosixStyle) {
  struct {
    const char* path;
    const char* directory;
    // What ChangeExtension gives with ".log".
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
    // Labels each failure with its row's path, since one loop checks every row.
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DirectoryPart(c.path, PathStyle::Posix), c.directory);
    EXPECT_EQ(ChangeExtension(c.path, ".log", PathStyle::Posix), c.log);
  }
}

// A colon ends a directory part here, so "a.b:c" has directory "a.b:", and its dot lies before
// that separator, so ".log" is appended rather than replacing ".b:c". "/" is ordinary, so
// "/srv/users" has no directory part.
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

// Each row: the path, the folder and name it splits into, and what joining
// them back gives (the path itself unless the split had to supply a folder
// or the separator is spelled another way).
TEST(Paths, SplitsAndJoinsFolderPathsInBothStyles) {
  // Each row carries its own style, so both styles share one loop.
  struct {
    PathStyle style;
    const char* path;
    const char* folder;
    const char* name;
    const char* joined;
  } const cases[] = {
      {PathStyle::Posix, "/srv/files/vellum.ini", "/srv/files", "vellum.ini", "/srv/files/vellum.ini"},
      {PathStyle::Posix, "/vellum.ini", "/", "vellum.ini", "/vellum.ini"},
      {PathStyle::Posix, "vellum.ini", ".", "vellum.ini", "./vellum.ini"},
      {PathStyle::Posix, "data/vellum.ini", "data", "vellum.ini", "data/vellum.ini"},
      {PathStyle::Posix, "C:\\srv\\v.ini", ".", "C:\\srv\\v.ini", "./C:\\srv\\v.ini"},
      {PathStyle::Posix, "a:b/c", "a:b", "c", "a:b/c"},
      {PathStyle::Posix, "data/", "data", "", "data/"},
      {PathStyle::Windows, "C:\\srv\\vellum.ini", "C:\\srv", "vellum.ini", "C:\\srv\\vellum.ini"},
      {PathStyle::Windows, "C:\\vellum.ini", "C:\\", "vellum.ini", "C:\\vellum.ini"},
      {PathStyle::Windows, "C:/data/v.ini", "C:/data", "v.ini", "C:/data\\v.ini"},
      {PathStyle::Windows, "C:/v.ini", "C:/", "v.ini", "C:/v.ini"},
      {PathStyle::Windows, "\\\\server\\share\\v.ini", "\\\\server\\share", "v.ini",
       "\\\\server\\share\\v.ini"},
      {PathStyle::Windows, "\\v.ini", "\\", "v.ini", "\\v.ini"},
      {PathStyle::Windows, "C:v.ini", "C:", "v.ini", "C:v.ini"},
      {PathStyle::Windows, "v.ini", ".", "v.ini", ".\\v.ini"},
      {PathStyle::Windows, "data\\sub/v.ini", "data\\sub", "v.ini", "data\\sub\\v.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The split's folder and name are checked before being joined back below.
    const FolderAndName split = SplitFolderPath(c.path, c.style);
    EXPECT_EQ(split.Folder, c.folder);
    EXPECT_EQ(split.Name, c.name);
    // Joining uses the style's own separator: "C:/data" and "v.ini" give "C:/data\v.ini", and the
    // supplied "." folder gives ".\v.ini" on Windows.
    EXPECT_EQ(JoinFolderPath(split.Folder, split.Name, c.style), c.joined);
  }
}

}  // namespace
