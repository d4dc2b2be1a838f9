// Letter case of 8-bit text.
#include "platform/ascii_case.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiCase, MapsOnlyAsciiLetters) {
  // Bytes above 127, the hyphen and the digit pass unchanged.
  EXPECT_EQ(AsciiUpper("aZ\xe9\xc9-1"), "AZ\xe9\xc9-1");
  EXPECT_EQ(AsciiLower("aZ\xe9\xc9-1"), "az\xe9\xc9-1");
  EXPECT_TRUE(EqualsIgnoringAsciiCase("USER=JDoe", "user=jdoe"));
  // Bytes above 127 never match across case, unlike ASCII letters.
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xe9", "\xc9"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("ab", "abc"));
}

}  // namespace
