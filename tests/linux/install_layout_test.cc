// The tool as an install lays it out: started through a link on the PATH,
// its password library beside it (winning over LD_LIBRARY_PATH), and its
// default account file and log as links to other folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tool_fixture.h"

namespace {

namespace fs = std::filesystem;

using InstallLayoutTest = ToolTest;

TEST_F(InstallLayoutTest, ALinkOnThePathRunsTheToolWithItsLinkedFiles) {
  // Dir() plays the tool's folder; bin/ the PATH; data/ and logs/ the
  // writable folders the default account file and log link to.
  fs::create_directories(Path("bin"));
  fs::create_directories(Path("data"));
  fs::create_directories(Path("logs"));
  fs::create_symlink("../tarvex", Path("bin/tarvex"));
  fs::create_symlink(Path("data/vellum.ini"), Path("vellum.ini"));
  fs::create_symlink(Path("logs/tarvex.log"), Path("tarvex.log"));
  WriteFile("data/vellum.ini", "");

  StartOptions through_link;
  through_link.prefix = {"sh", "-c", "PATH=\"$0\" exec tarvex \"$@\"", Path("bin")};
  const ToolResult result = RunTarvex({"-ma", "-ujdoe", "-gstaff", "-l"}, through_link);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "User Add Successful\r\n");

  // The files were written at the links' targets; the links stay links, and
  // the lock lives beside the real account file.
  EXPECT_EQ(ReadFile("data/vellum.ini"), "[USER=jdoe]\r\nGroup=staff\r\ntarvex=1\r\n");
  EXPECT_NE(ReadFile("logs/tarvex.log").find("User Add Successful (jdoe)\r\n"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink(Path("vellum.ini")));
  EXPECT_TRUE(fs::is_symlink(Path("tarvex.log")));
  EXPECT_TRUE(Exists("data/vellum.ini.lock"));
  EXPECT_FALSE(Exists("vellum.ini.lock"));
  EXPECT_EQ(ListDir("bin"), std::vector<std::string>{"tarvex"});
}

TEST_F(InstallLayoutTest, TheLibraryBesideTheToolWinsOverLdLibraryPath) {
  fs::create_directories(Path("elsewhere"));
  fs::copy_file(STAND_IN_PASSWD, Path("elsewhere/libpasswd.so"));
  WriteFile("vellum.ini", "");
  StartOptions with_path;
  with_path.prefix = {"env", "LD_LIBRARY_PATH=" + Path("elsewhere")};
  const ToolResult result = RunTarvex({"-ma", "-ujdoe", "-pS3cret"}, with_path);
  EXPECT_EQ(result.status, 0) << result.err;
  // The stand-in would have stored "{SI}S3cret".
  const std::string file = ReadFile("vellum.ini");
  EXPECT_EQ(file.find("{SI}"), std::string::npos) << file;
  EXPECT_NE(file.find("Password=$6$"), std::string::npos) << file;
}

}  // namespace
