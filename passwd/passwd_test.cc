// The default password encoding: its shape, that the system's SHA-512-crypt
// (crypt(3) on Linux) verifies it, and the library's own check of a password
// against a stored text.
#include "passwd/passwd.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "passwd/passwd_system.h"
#include "passwd/sha512_crypt.h"
#include "passwd/testing/sha512_crypt_cases.h"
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

TEST(VerifyPasswordTest, TellsMatchNoMatchAndWhatItCannotTell) {
  const std::string made = Encode("S3cret");
  const std::string made_long = Encode(std::string(kSha512CryptMaxPassword, 'x'));
  std::string last_changed = made;
  last_changed.back() = last_changed.back() == 'a' ? 'b' : 'a';
  struct {
    const char* label;
    std::string password;
    std::string encoded;
    int expected;
  } const cases[] = {
      {"the password made", "S3cret", made, 1},
      {"another letter case", "s3cret", made, 0},
      {"one byte short", "S3cre", made, 0},
      {"one byte more", "S3crett", made, 0},
      {"empty password against a text made of another", "", made, 0},
      {"the last hash character changed", "S3cret", last_changed, 0},
      {"a byte after the hash", "S3cret", made + "x", 0},
      {"the hash cut short", "S3cret", made.substr(0, made.size() - 1), 0},
      {"no hash, the setting alone", "S3cret", made.substr(0, 19), 0},
      {"the longest password the hash takes", std::string(kSha512CryptMaxPassword, 'x'),
       made_long, 1},
      {"longer than the hash takes", std::string(kSha512CryptMaxPassword + 1, 'x'), made_long, 0},
      {"longer than the hash takes, a text it does not know",
       std::string(kSha512CryptMaxPassword + 1, 'x'), "*", -1},
      {"an empty text", "S3cret", "", -1},
      {"a locked account's text", "S3cret", "!" + made, -1},
      {"a text that is not a hash", "S3cret", "{SI}S3cret", -1},
      {"too few rounds", "S3cret", "$6$rounds=10$saltsalt$" + made.substr(20), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(VerifyPassword(c.password.c_str(), c.encoded.c_str()), c.expected);
  }
}

// The known texts, rounds fields and salts cut to 16 characters included,
// each against its password and against that password with a byte added.
TEST(VerifyPasswordTest, MatchesTheKnownTexts) {
  for (const auto& c : sha512_crypt_cases::kKnown) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(VerifyPassword(c.password.c_str(), c.expected), 1);
    EXPECT_EQ(VerifyPassword((c.password + "x").c_str(), c.expected), 0);
  }
}

TEST(VerifyPasswordTest, NullArgumentsCannotBeTold) {
  const std::string made = Encode("S3cret");
  EXPECT_EQ(VerifyPassword(nullptr, made.c_str()), -1);
  EXPECT_EQ(VerifyPassword("S3cret", nullptr), -1);
}

}  // namespace
