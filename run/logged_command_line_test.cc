/*
 * Checks LoggedCommandLine against a table of command lines and their logged forms. The cases show
 * that values glued to "-p" or "-s" are masked in either case, but only a bare "-p" or "-P" masks
 * the word after it. A bare "-s" leaves the next word shown.
 */
#include "run/logged_command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(LoggedCommandLine, FollowsEveryParameterWithABlankAndMasksPasswords) {
  const struct {
    const char* label;
    std::vector<std::string> parameters;
    // Worked case: in "-p -p x y" the second "-p" is masked as the first one's password. It is
    // also a bare option itself, so "x" is masked too and "y" is shown. A bare "-p" at the end
    // masks nothing.
    const char* expected;
  } cases[] = {
      {"no parameters", {}, "/bin/tarvex "},
      {"plain", {"-mc", "-ujdoe", "-l"}, "/bin/tarvex -mc -ujdoe -l "},
      {"password", {"-psecret", "-l"}, "/bin/tarvex -p******** -l "},
      {"password typed upper-case", {"-PSecret"}, "/bin/tarvex -P******** "},
      {"the word after a bare password option is its password", {"-p", "S3cret", "-l"},
       "/bin/tarvex -p ******** -l "},
      {"whatever that word is", {"-P", "-l"}, "/bin/tarvex -P ******** "},
      {"a bare password option at the end", {"-l", "-p"}, "/bin/tarvex -l -p "},
      {"a bare password option after a bare one", {"-p", "-p", "x", "y"},
       "/bin/tarvex -p ******** ******** y "},
      {"every password option", {"-pa", "-pb"}, "/bin/tarvex -p******** -p******** "},
      {"a value after the input switch", {"-sS3cret", "-SS3cret", "-s", "-l"},
       "/bin/tarvex -s******** -S******** -s -l "},
      {"the word after a bare input switch is no value of it", {"-s", "S3cret"},
       "/bin/tarvex -s S3cret "},
      {"a value typed after -s may be the password", {"-sS3cret", "-S", "x"},
       "/bin/tarvex -s******** -S x "},
      {"only the first two characters count", {"x-psecret", "-"}, "/bin/tarvex x-psecret - "},
      {"blanks kept", {"-hc:\\my files"}, "/bin/tarvex -hc:\\my files "},
  };
  // Every case uses the same executable, whose text always opens the line followed by one blank,
  // even with no parameters.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(LoggedCommandLine("/bin/tarvex", c.parameters), c.expected);
  }
}

}  // namespace
