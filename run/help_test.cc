/*
 * Tests the help entry points. AskedForHelp must take only a command line of exactly one help or
 * version word, spelled exactly, as a request, and leave every other command line as before.
 * HelpLines must name the account file and the log in the folder of the executable path it is
 * given. Each case runs under its label, so a failure names the case.
 */
#include "run/help.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/paths.h"

namespace {

TEST(HelpTest, OnlyAHelpWordAloneAsksForHelp) {
  struct {
    const char* label;
    std::vector<std::string> parameters;
    HelpRequest expected;
  } const cases[] = {
      {"--help", {"--help"}, HelpRequest::Help},
      {"-?", {"-?"}, HelpRequest::Help},
      {"/?", {"/?"}, HelpRequest::Help},
      {"--version", {"--version"}, HelpRequest::Version},
      {"nothing", {}, HelpRequest::None},
      // Beside an operation the word is an ignored parameter, as it always was.
      {"with an operation", {"-ma", "-ujdoe", "--help"}, HelpRequest::None},
      {"twice", {"--help", "--help"}, HelpRequest::None},
      {"quiet beside it", {"-q", "-?"}, HelpRequest::None},
      {"upper case", {"--HELP"}, HelpRequest::None},
      {"a prefix of the word", {"--he"}, HelpRequest::None},
      {"-h is the home directory", {"-h"}, HelpRequest::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(AskedForHelp(c.parameters), c.expected);
  }
}

TEST(HelpTest, TheFilesAreNamedWhereThisExecutableKeepsThem) {
  // The executable path and the expected folder follow the host's path style, so the same check
  // holds on either system.
  const bool posix = NativePathStyle() == PathStyle::Posix;
  const std::vector<std::string> lines =
      HelpLines(posix ? "/usr/lib/tarvex/tarvex" : "C:\\Tools\\tarvex.exe");
  const std::string folder = posix ? "/usr/lib/tarvex/" : "C:\\Tools\\";
  for (const std::string& expected :
       {"  account file  " + folder + "vellum.ini (unless -i names another)",
        "  log           " + folder + "tarvex.log"}) {
    SCOPED_TRACE(expected);
    // Each expected line must appear whole, with its exact spacing, somewhere in the help text;
    // where it appears is not checked.
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
  }
}

}  // namespace
