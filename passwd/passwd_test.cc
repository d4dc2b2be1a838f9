// The default password encoding: its shape, and that the system's
// SHA-512-crypt (crypt(3) on Linux) verifies it.
#include "passwd/passwd.h"

#include <gtest/gtest.h>

#include <string>

#include "passwd/passwd_system.h"
#include "passwd/sha512_crypt.h"

namespace {

constexpr char kCryptAlphabet[] =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

std::string Encode(const std::string& plain) {
  const char* encoded = MakePassword(plain.c_str());
  return encoded == nullptr ? std::string("(null)") : std::string(encoded);
}

// The text the system's hash makes of the password with the salt of the
// encoded text.
std::string Verify(const std::string& plain, const std::string& encoded) {
  char output[128];
  if (!HashPassword(plain.c_str(), encoded.c_str(), output, sizeof output)) return "(failed)";
  return output;
}

TEST(MakePasswordTest, GivesSha512CryptThatVerifies) {
  struct {
    const char* label;
    std::string plain;
  } const cases[] = {
      {"plain word", "S3cret"},
      {"empty", ""},
      {"blanks and punctuation", "a b=c;\"d\""},
      {"bytes above 127", "\xe9t\xe9\xff"},
      {"longest the hash takes", std::string(kSha512CryptMaxPassword, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string encoded = Encode(c.plain);
    // "$6$", 16 salt characters, "$", 86 hash characters.
    ASSERT_EQ(encoded.size(), 106u) << encoded;
    EXPECT_EQ(encoded.substr(0, 3), "$6$");
    EXPECT_EQ(encoded[19], '$');
    EXPECT_EQ(encoded.substr(3, 16).find_first_not_of(kCryptAlphabet), std::string::npos);
    EXPECT_EQ(encoded.substr(20).find_first_not_of(kCryptAlphabet), std::string::npos);

    EXPECT_EQ(Verify(c.plain, encoded), encoded);
    EXPECT_NE(Verify(c.plain.substr(0, c.plain.size() / 2) + "x", encoded), encoded);
  }
}

TEST(MakePasswordTest, EveryCallDrawsANewSalt) {
  const std::string first = Encode("S3cret");
  const std::string second = Encode("S3cret");
  ASSERT_EQ(first.size(), 106u);
  ASSERT_EQ(second.size(), 106u);
  EXPECT_NE(first.substr(3, 16), second.substr(3, 16));
}

TEST(MakePasswordTest, WhatCannotBeHashedGivesNull) {
  EXPECT_EQ(MakePassword(nullptr), nullptr);
  const std::string too_long(kSha512CryptMaxPassword + 1, 'x');
  EXPECT_EQ(MakePassword(too_long.c_str()), nullptr);
}

}  // namespace
