// The default password encoding: its shape, and that the system's
// SHA-512-crypt (crypt(3) on Linux) verifies it.
#include "passwd/passwd.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "passwd/passwd_system.h"
#include "passwd/sha512_crypt.h"
#include "passwd/testing/stack_left.h"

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

// Each salt character is drawn from all 64 of the alphabet: over 160
// salts (2,560 draws) the chance that a given one never comes is below
// 1 in 10^17.
TEST(MakePasswordTest, SaltsUseTheWholeAlphabet) {
  std::set<char> seen;
  for (int i = 0; i < 160; ++i) {
    const std::string encoded = Encode("S3cret");
    ASSERT_EQ(encoded.size(), 106u);
    seen.insert(encoded.begin() + 3, encoded.begin() + 19);
  }
  EXPECT_EQ(std::string(seen.begin(), seen.end()),
            "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
}

// The random bytes a salt was drawn from tell the salt of the next hash a
// reader of memory could expect; none of them is left on the stack. Each
// salt character shows its byte's low six bits: a stretch of 16 bytes that
// gives the salt is them.
TEST(MakePasswordTest, LeavesNoRandomByteOfTheSaltOnTheStack) {
  // Nothing runs after the library returns: a later call would overwrite
  // the frame it left.
  const char* made = nullptr;
  const std::string left = StackLeftBy([&made] { made = MakePassword("S3cret"); });
  ASSERT_NE(made, nullptr);
  const std::string encoded = made;
  ASSERT_EQ(encoded.size(), 106u);
  const std::string salt = encoded.substr(3, 16);
  for (std::size_t at = 0; at + 16 <= left.size(); ++at) {
    std::size_t same = 0;
    while (same < 16 &&
           kCryptAlphabet[static_cast<unsigned char>(left[at + same]) & 0x3f] == salt[same])
      ++same;
    ASSERT_LT(same, 16u) << "the salt's random bytes at " << at;
  }
}

TEST(MakePasswordTest, WhatCannotBeHashedGivesNull) {
  EXPECT_EQ(MakePassword(nullptr), nullptr);
  const std::string too_long(kSha512CryptMaxPassword + 1, 'x');
  EXPECT_EQ(MakePassword(too_long.c_str()), nullptr);
}

}  // namespace
