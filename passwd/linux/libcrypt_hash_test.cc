// libcrypt's working memory holds what the hash worked on: nothing is left
// there once the hash returns, made or refused.
#include "passwd/linux/libcrypt_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

TEST(HashPasswordInTest, LeavesTheWorkingMemoryZeroed) {
  struct {
    const char* label;
    std::string password;
    const char* setting;
    bool made;
  } const cases[] = {
      {"a short password", "S3cret", "$6$rounds=1000$saltsalt", true},
      // Longer than a SHA-512 block: the hash's byte sequences repeat it.
      {"a long password", std::string(200, 'k') + "S3cret", "$6$rounds=1000$saltsalt", true},
      {"a setting the hash refuses", "S3cret", "$6$rounds=1000$bad:salt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto working = std::make_unique<crypt_data>();
    char output[128];
    EXPECT_EQ(HashPasswordIn(*working, c.password.c_str(), c.setting, output, sizeof output),
              c.made);
    const auto* bytes = reinterpret_cast<const unsigned char*>(working.get());
    const std::size_t left = static_cast<std::size_t>(
        std::count_if(bytes, bytes + sizeof *working, [](unsigned char b) { return b != 0; }));
    EXPECT_EQ(left, 0u);
  }
}

}  // namespace
