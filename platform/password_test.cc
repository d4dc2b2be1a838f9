// Checking a password through the password library the process loaded (the
// one built with the tool): its optional export is found and its answers
// come through.
#include "platform/password.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/password_library.h"

namespace {

TEST(CheckPasswordTest, AnswersThroughTheLoadedLibrary) {
  ASSERT_NE(FindPasswordVerifier(), nullptr);
  const std::string stored = EncodePassword("S3cret");
  struct {
    const char* label;
    const char* plain;
    std::string encoded;
    PasswordCheck expected;
  } const cases[] = {
      {"the password stored", "S3cret", stored, PasswordCheck::kMatch},
      {"another password", "S3cre", stored, PasswordCheck::kNoMatch},
      {"the empty password", "", stored, PasswordCheck::kNoMatch},
      {"a text the library does not know", "S3cret", "{SI}S3cret", PasswordCheck::kCannotVerify},
      {"an empty text", "S3cret", "", PasswordCheck::kCannotVerify},
      {"the stored text, a byte 0 and more", "S3cret", stored + std::string(1, '\0') + "x",
       PasswordCheck::kCannotVerify},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(CheckPassword(c.plain, c.encoded), c.expected);
  }
}

}  // namespace
