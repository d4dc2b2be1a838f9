#include "log/log_text.h"

#include <gtest/gtest.h>

namespace {

TEST(WithoutControlCharacters, ShowsControlBytesAsQuestionMarks) {
  EXPECT_EQ(WithoutControlCharacters(std::string("a\rb\nc\x1a" "d\te\x1f" "f\0g", 13)),
            "a?b?c?d?e?f?g");
  EXPECT_EQ(WithoutControlCharacters(" ~\x7f\x80\xff"), " ~?\x80\xff");
}

}  // namespace
