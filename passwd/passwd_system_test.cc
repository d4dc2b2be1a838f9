// What every system's part of the password library must do: the known
// SHA-512-crypt texts and refusals through the system's own hash, the same
// text as the algorithm over the test-only SHA-512 for varied passwords and
// salts, random bytes, and wiping.
#include "passwd/passwd_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "passwd/sha512_crypt.h"
#include "passwd/testing/reference_sha512.h"
#include "passwd/testing/sha512_crypt_cases.h"

namespace {

using sha512_crypt_cases::kKnown;
using sha512_crypt_cases::kRefused;

constexpr std::size_t kOutputSize = 128;

TEST(HashPasswordTest, GivesTheKnownTexts) {
  for (const auto& c : kKnown) {
    SCOPED_TRACE(c.label);
    char output[kOutputSize];
    ASSERT_TRUE(HashPassword(c.password.c_str(), c.setting, output, sizeof output));
    EXPECT_EQ(std::string(output), c.expected);
  }
}

TEST(HashPasswordTest, RefusalsLeaveTheOutputEmpty) {
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.label);
    char output[kOutputSize] = "junk";
    EXPECT_FALSE(HashPassword(c.password.c_str(), c.setting, output, sizeof output));
    EXPECT_EQ(std::string(output), "");
  }
}

TEST(HashPasswordTest, TooSmallAnOutputLeavesItEmpty) {
  // "$6$", 16 salt characters, "$", 86 characters and the NUL: 107 bytes.
  char output[106];
  std::fill(output, output + sizeof output, 'j');
  EXPECT_FALSE(HashPassword("S3cret", "$6$saltsaltsaltsalt", output, sizeof output));
  EXPECT_EQ(output[0], '\0');
}

// Passwords of every length where the algorithm's byte sequences change shape
// (around 64-byte digests and the 128-byte SHA-512 block), random bytes
// from 1 to 255, random salts of 0 to 16 characters: the system's hash and
// the algorithm over the test-only SHA-512 must agree. On Linux this checks
// the algorithm against libcrypt; on Windows the system's SHA-512 under it.
TEST(HashPasswordTest, AgreesWithTheAlgorithmOverAPlainSha512) {
  constexpr char kAlphabet[] =
      "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<std::size_t> salt_length(0, 16);
  std::uniform_int_distribution<std::size_t> salt_character(0, 63);
  for (std::size_t length : {0u, 1u, 2u, 3u, 31u, 63u, 64u, 65u, 111u, 112u, 127u, 128u, 129u,
                             255u, 256u, 300u, 447u, 510u, 511u}) {
    std::string password;
    for (std::size_t i = 0; i < length; ++i) password += static_cast<char>(byte(random));
    // 1000 rounds, the fewest, to keep the test quick.
    std::string setting = "$6$rounds=1000$";
    for (std::size_t i = salt_length(random); i > 0; --i)
      setting += kAlphabet[salt_character(random)];
    SCOPED_TRACE(std::to_string(length) + " bytes, setting " + setting);

    char from_system[kOutputSize];
    ASSERT_TRUE(HashPassword(password.c_str(), setting.c_str(), from_system, sizeof from_system));
    ReferenceSha512 hash;
    char from_algorithm[kOutputSize];
    ASSERT_TRUE(Sha512Crypt(password.c_str(), setting.c_str(), hash, from_algorithm,
                            sizeof from_algorithm));
    EXPECT_EQ(std::string(from_algorithm), std::string(from_system));
  }
}

TEST(DrawRandomBytesTest, FillsTheBufferWithFreshBytes) {
  unsigned char first[64] = {};
  unsigned char second[64] = {};
  ASSERT_TRUE(DrawRandomBytes(first, sizeof first));
  ASSERT_TRUE(DrawRandomBytes(second, sizeof second));
  // The chance that 64 random bytes end in 16 zeros, or that two draws
  // agree, is nil; a draw that leaves the buffer as it was is a fault.
  EXPECT_NE(std::string(first + 48, first + 64), std::string(16, '\0'));
  EXPECT_NE(std::string(first, first + 64), std::string(second, second + 64));
  EXPECT_TRUE(DrawRandomBytes(first, 0));
}

TEST(WipeMemoryTest, ZeroesEveryByte) {
  char secret[] = "S3cret and more";
  WipeMemory(secret, sizeof secret);
  EXPECT_EQ(std::string(secret, sizeof secret), std::string(sizeof secret, '\0'));
}

}  // namespace
