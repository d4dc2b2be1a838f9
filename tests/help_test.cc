// The help text and the version, as an administrator asks for them.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tool_fixture.h"

namespace {

using HelpTest = ToolTest;

// Every line of the text, each of which must end in CR LF.
std::vector<std::string> LinesOf(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "no CR LF after: " << out.substr(start);
      break;
    }
    lines.push_back(out.substr(start, end - start));
    EXPECT_EQ(lines.back().find('\n'), std::string::npos) << lines.back();
    start = end + 2;
  }
  return lines;
}

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& line : lines)
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

TEST_F(HelpTest, EachHelpWordPrintsTheHelpAndSucceeds) {
  const ToolResult version = RunTarvex({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  // "tarvex ", a version such as 1.0.0, CR LF.
  const std::string prefix = "tarvex ";
  ASSERT_GT(version.out.size(), prefix.size() + 2) << version.out;
  EXPECT_EQ(version.out.substr(0, prefix.size()), prefix);
  EXPECT_EQ(version.out.substr(version.out.size() - 2), "\r\n");
  const std::string number =
      version.out.substr(prefix.size(), version.out.size() - prefix.size() - 2);
  EXPECT_EQ(number.find_first_not_of("0123456789."), std::string::npos) << version.out;
  EXPECT_EQ(std::count(number.begin(), number.end(), '.'), 2) << version.out;

  for (const char* word : {"--help", "-?", "/?"}) {
    SCOPED_TRACE(word);
    const ToolResult result = RunTarvex({word});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind(version.out, 0), 0u) << "starts with the version line";
    const std::vector<std::string> lines = LinesOf(result.out);
    for (const char* start :
         {"Usage: tarvex -m<mode> -u<user>", "  -m<mode>", "  -u<user>", "  -p<password>",
          "  -s ", "  -g<group>", "  -h<directory>", "  -e<yes/no>", "  -x<yes/no>",
          "  -r<yes/no>", "  -n<yes/no>", "  -o<yes/no>", "  -f<file>", "  -a<path,rights>",
          "  -i<file>", "  -b<file>", "  -t ", "  -q ", "  -l ", "  -w ",
          "Batch file (-b): ", "Listing (-ml): ",
          "  101  INI File Not Found", "  102  No username specified",
          "  103  User Already Exists", "  104  Bad Mode Parameter - Mode not supported.",
          "  105  Bad Parameter - Character not allowed.",
          "  106  Bad Parameter - Password not usable.",
          "  107  Bad Parameter - Batch not usable.", "  108  User Not Found",
          "  109  Password Does Not Match", "  217  ", "Manual: "}) {
      EXPECT_TRUE(HasLineStarting(lines, start)) << start;
    }
    // The files of this very copy of the tool.
    EXPECT_TRUE(HasLineStarting(lines, "  account file  " + Path("vellum.ini")));
    EXPECT_TRUE(HasLineStarting(lines, "  log           " + Path("tarvex.log")));
  }
  EXPECT_FALSE(Exists("tarvex.log"));
}

TEST_F(HelpTest, AHelpWordBesideOtherParametersChangesNothing) {
  WriteFile("vellum.ini", "");
  const ToolResult added = RunTarvex({"-ma", "-ujdoe", "--help"});
  EXPECT_EQ(added.status, 0);
  EXPECT_EQ(added.out, "User Add Successful\r\n");
  EXPECT_EQ(ReadFile("vellum.ini").find("[USER=jdoe]"), 0u);

  const ToolResult refused = RunTarvex({"-?", "-ujdoe"});
  EXPECT_EQ(refused.status, 104);
  EXPECT_EQ(refused.out, RefusalOutput(104, "Bad Mode Parameter - Mode not supported.", "jdoe",
                                       "", "", "", Path("vellum.ini")));
}

}  // namespace
