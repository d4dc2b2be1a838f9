// Text that may hold passwords, grown without leaving copies behind.
#include "platform/secret_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Growing from nothing, in pieces that fit and pieces that do not; the text
// is whole and in order however it grew.
TEST(AppendWithoutCopiesLeft, KeepsTheWholeTextInOrder) {
  std::string bytes;
  std::string expected;
  for (std::size_t piece = 1; piece <= 300; piece += 7) {
    const std::string more(piece, static_cast<char>('a' + piece % 26));
    AppendWithoutCopiesLeft(bytes, more);
    expected += more;
    ASSERT_EQ(bytes, expected);
  }
  AppendWithoutCopiesLeft(bytes, "");
  EXPECT_EQ(bytes, expected);
}

}  // namespace
