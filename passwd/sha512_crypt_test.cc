// The SHA-512-crypt algorithm over the test-only SHA-512: the known texts,
// the settings it refuses, a hash that fails, and an output that is short.
#include "passwd/sha512_crypt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "passwd/testing/reference_sha512.h"
#include "passwd/testing/sha512_crypt_cases.h"
#include "passwd/testing/stack_left.h"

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

// A stand-in hash whose digests are bytes that nothing else makes, each
// one's first eight kept (on the heap) to be looked for.
class RecordingSha512 : public Sha512 {
 public:
  RecordingSha512() { prefixes_.reserve(2000 * 8); }
  void Start() override {}
  void Add(const unsigned char*, std::size_t) override {}
  bool Finish(unsigned char* digest) override {
    for (std::size_t i = 0; i < kDigestSize; ++i) {
      state_ = state_ * 6364136223846793005u + 1442695040888963407u;
      digest[i] = static_cast<unsigned char>(state_ >> 56);
      if (i < 8) prefixes_.push_back(digest[i]);
    }
    return true;
  }
  // The first eight bytes of the digest made at the index'th Finish.
  std::string Prefix(std::size_t index) const {
    return std::string(prefixes_.begin() + static_cast<std::ptrdiff_t>(index * 8),
                       prefixes_.begin() + static_cast<std::ptrdiff_t>(index * 8 + 8));
  }
  std::size_t Finished() const { return prefixes_.size() / 8; }

 private:
  std::uint64_t state_ = 0x5eed;
  std::vector<unsigned char> prefixes_;
};

// The working buffers hold the digests that follow from the password (the
// password bytes of the rounds repeat one of them); none of them is left on
// the stack once the hash has returned.
TEST(Sha512CryptTest, LeavesNoWorkingBufferOnTheStack) {
  RecordingSha512 hash;
  std::vector<char> output(kOutputSize);
  bool made = false;
  const std::string left = StackLeftBy([&] {
    made = Sha512Crypt("S3cret", "$6$rounds=1000$0123456789abcdef", hash, output.data(),
                       output.size());
  });
  ASSERT_TRUE(made);
  ASSERT_EQ(hash.Finished(), 1004u);
  // The alternate, the password's and the salt's digests, and the last.
  for (const std::size_t index : {0u, 2u, 3u, 1003u}) {
    SCOPED_TRACE("digest " + std::to_string(index));
    EXPECT_EQ(left.find(hash.Prefix(index)), std::string::npos);
  }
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
