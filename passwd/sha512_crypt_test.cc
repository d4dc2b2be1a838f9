// The SHA-512-crypt algorithm over the test-only SHA-512: the known texts,
// the settings it refuses, a hash that fails, and an output that is short.
#include "passwd/sha512_crypt.h"

#include <gtest/gtest.h>

#include <string>

#include "passwd/testing/reference_sha512.h"
#include "passwd/testing/sha512_crypt_cases.h"

namespace {

using sha512_crypt_cases::kKnown;
using sha512_crypt_cases::kRefused;

constexpr std::size_t kOutputSize = 128;

TEST(Sha512CryptTest, GivesTheKnownTexts) {
  for (const auto& c : kKnown) {
    SCOPED_TRACE(c.label);
    ReferenceSha512 hash;
    char output[kOutputSize];
    ASSERT_TRUE(Sha512Crypt(c.password.c_str(), c.setting, hash, output, sizeof output));
    EXPECT_EQ(std::string(output), c.expected);
  }
}

TEST(Sha512CryptTest, RefusesWhatLibcryptRefuses) {
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.label);
    ReferenceSha512 hash;
    char output[kOutputSize] = "junk";
    EXPECT_FALSE(Sha512Crypt(c.password.c_str(), c.setting, hash, output, sizeof output));
    EXPECT_EQ(std::string(output), "");
  }
}

TEST(Sha512CryptTest, RefusesOtherMethods) {
  for (const char* setting : {"$5$saltsalt", "saltsalt", "$6", "", "$$6$saltsalt"}) {
    SCOPED_TRACE(setting);
    ReferenceSha512 hash;
    char output[kOutputSize] = "junk";
    EXPECT_FALSE(Sha512Crypt("pw", setting, hash, output, sizeof output));
    EXPECT_EQ(std::string(output), "");
  }
}

// A SHA-512 whose nth Finish fails.
class FailingSha512 final : public Sha512 {
 public:
  explicit FailingSha512(int failing) : failing_(failing) {}
  void Start() override { inner_.Start(); }
  void Add(const unsigned char* bytes, std::size_t size) override { inner_.Add(bytes, size); }
  bool Finish(unsigned char* digest) override {
    inner_.Finish(digest);
    return ++finished_ != failing_;
  }
  int finished() const { return finished_; }

 private:
  ReferenceSha512 inner_;
  int failing_;
  int finished_ = 0;
};

TEST(Sha512CryptTest, AHashThatFailsAnywhereGivesNoText) {
  // Four digests before the rounds, then one per round.
  for (int failing : {1, 2, 3, 4, 5, 1004}) {
    SCOPED_TRACE(failing);
    FailingSha512 hash(failing);
    char output[kOutputSize] = "junk";
    EXPECT_FALSE(Sha512Crypt("S3cret", "$6$rounds=1000$saltsalt", hash, output, sizeof output));
    EXPECT_EQ(std::string(output), "");
    EXPECT_EQ(hash.finished(), failing);
  }
  FailingSha512 never(0);
  char output[kOutputSize];
  EXPECT_TRUE(Sha512Crypt("S3cret", "$6$rounds=1000$saltsalt", never, output, sizeof output));
  EXPECT_EQ(never.finished(), 1004);
}

TEST(Sha512CryptTest, TheTextMustFitTheOutput) {
  struct {
    const char* label;
    const char* setting;
    std::size_t size;
    bool fits;
  } const cases[] = {
      // "$6$", 16 salt characters, "$", 86 characters and the NUL.
      {"exact fit", "$6$saltsaltsaltsalt", 107, true},
      {"one short", "$6$saltsaltsaltsalt", 106, false},
      {"exact fit with rounds", "$6$rounds=1000$saltsaltsaltsalt", 119, true},
      {"one short with rounds", "$6$rounds=1000$saltsaltsaltsalt", 118, false},
      {"one byte", "$6$saltsaltsaltsalt", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ReferenceSha512 hash;
    std::string output(c.size, 'j');
    EXPECT_EQ(Sha512Crypt("S3cret", c.setting, hash, output.data(), output.size()), c.fits);
    const std::size_t length = output.find('\0');
    if (c.fits)
      EXPECT_EQ(length, c.size - 1);
    else
      EXPECT_EQ(length, 0u);
  }
  ReferenceSha512 hash;
  EXPECT_FALSE(Sha512Crypt("S3cret", "$6$saltsalt", hash, nullptr, 0));
}

}  // namespace
