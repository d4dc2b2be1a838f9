// The default password encoding: its shape, and that crypt(3) verifies it.
#include "passwd/passwd.h"

#include <crypt.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The 64 characters that crypt salts and hash texts are made of; find_first_not_of against it
// returns npos only when every character is one of them.
constexpr char kCryptAlphabet[] =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A null result becomes "(null)", so the size assertion below fails and prints it, instead of a
// std::string being built from a null pointer.
std::string Encode(const std::string& plain) {
  const char* encoded = MakePassword(plain.c_str());
  return encoded == nullptr ? std::string("(null)") : std::string(encoded);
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
      {"longest the hash takes", std::string(CRYPT_MAX_PASSPHRASE_SIZE - 1, 'x')},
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

    // crypt reads "$6$" and the salt from the encoded text given as its setting, so the same
    // password must rebuild the whole text.
    EXPECT_EQ(std::string(crypt(c.plain.c_str(), encoded.c_str())), encoded);
    EXPECT_NE(std::string(crypt((c.plain + "x").c_str(), encoded.c_str())), encoded);
  }
}

TEST(MakePasswordTest, EveryCallDrawsANewSalt) {
  const std::string first = Encode("S3cret");
  const std::string second = Encode("S3cret");
  ASSERT_EQ(first.size(), 106u);
  ASSERT_EQ(second.size(), 106u);
  // Sixteen characters of six random bits each make two equal salts from separate draws
  // practically impossible.
  EXPECT_NE(first.substr(3, 16), second.substr(3, 16));
}

TEST(MakePasswordTest, WhatCannotBeHashedGivesNull) {
  EXPECT_EQ(MakePassword(nullptr), nullptr);
  // One byte more than the longest case above, so the hash refuses it.
  const std::string too_long(CRYPT_MAX_PASSPHRASE_SIZE, 'x');
  EXPECT_EQ(MakePassword(too_long.c_str()), nullptr);
}

}  // namespace
