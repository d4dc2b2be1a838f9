// The tool as an install lays it out: started through a link on the PATH,
// its password library beside it (winning over LD_LIBRARY_PATH), and its
// default account file and log as links to other folders; a library that
// lacks the export stops the tool before it starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

TEST_F(InstallLayoutTest, ALibraryWithoutMakePasswordStopsEveryRunBeforeItStarts) {
  fs::copy_file(PASSWD_WITHOUT_EXPORT, Path(PASSWD_LIBRARY_NAME),
                fs::copy_options::overwrite_existing);
  const std::string before = "[USER=jdoe]\r\nGroup=staff\r\ntarvex=1\r\n";
  const struct {
    const char* label;
    std::vector<std::string> args;
  } cases[] = {
      {"a delete, which calls no library", {"-md", "-ujdoe", "-l"}},
      {"an add with a password", {"-ma", "-ujoe", "-pS3cret", "-l"}},
      {"a change without a password", {"-mc", "-ujdoe", "-gother", "-l"}},
      {"a test run", {"-ma", "-ujoe", "-pS3cret", "-t"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", before);
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, kMissingLibraryStatus);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("MakePassword"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile("vellum.ini"), before);
    // No log, no lock, no new contents: nothing of the run happened.
    EXPECT_EQ(ListDir(), (std::vector<std::string>{PASSWD_LIBRARY_NAME, "tarvex", "vellum.ini"}));
  }
}

// A run that finds no account file points at the sample where the install
// puts it, as seen from the tool's own folder; where there is none, it says
// nothing of it.
TEST_F(InstallLayoutTest, AMissingAccountFilePointsAtTheInstalledSample) {
  // Dir() plays the prefix.
  fs::create_directories(Path("lib/tarvex"));
  fs::copy_file(Tool(), Path("lib/tarvex/tarvex"));
  fs::copy_file(PASSWD_LIBRARY, Path("lib/tarvex/" PASSWD_LIBRARY_NAME));
  const std::string sample =
      (fs::path(Path("lib/tarvex/")) / TARVEX_SAMPLE_FROM_TOOL).lexically_normal().string();
  ASSERT_EQ(sample.rfind(Dir(), 0), 0u) << sample;
  StartOptions installed;
  installed.prefix = {"sh", "-c", "shift; exec \"$0\" \"$@\"", Path("lib/tarvex/tarvex")};
  const std::string hints =
      "tarvex: no account file at " + Path("lib/tarvex/vellum.ini") + "\n" +
      "tarvex: without -i the account file is vellum.ini beside the tool, in " +
      Path("lib/tarvex/") + ", not in the current folder\n";

  const ToolResult without = RunTarvex({"-ma", "-ujdoe"}, installed);
  EXPECT_EQ(without.status, 101);
  EXPECT_EQ(without.err, hints);

  fs::create_directories(fs::path(sample).parent_path());
  { std::ofstream(sample) << "[USER=sample]\r\n"; }
  const ToolResult with = RunTarvex({"-ma", "-ujdoe"}, installed);
  EXPECT_EQ(with.status, 101);
  EXPECT_EQ(with.out, RefusalOutput(101, "INI File Not Found", "jdoe", "", "", "a",
                                    Path("lib/tarvex/vellum.ini")));
  EXPECT_EQ(with.err, hints + "tarvex: a sample account file to start from: " + sample + "\n");
}

}  // namespace
