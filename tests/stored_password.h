// Reading back and checking the encoded passwords an account file holds.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "passwd/passwd_system.h"

// The value of the Password key of the user's section in the account
// file's text; empty when the section or the key is missing.
inline std::string StoredPasswordOf(const std::string& file, const std::string& user) {
  const std::string header = "[USER=" + user + "]\r\n";
  std::size_t at = file.compare(0, header.size(), header) == 0 ? 0 : file.find("\r\n" + header);
  if (at == std::string::npos) return "";
  at = file.find('\n', at == 0 ? 0 : at + 2) + 1;
  while (at < file.size() && file[at] != '[') {
    const std::size_t end = file.find("\r\n", at);
    const std::string line = file.substr(at, end - at);
    if (line.compare(0, 9, "Password=") == 0) return line.substr(9);
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return "";
}

// Success when stored is what the tool stores for plain: "$6$", a salt of
// 16 characters, "$" and a hash of 86, both from the crypt alphabet, and
// the same text again when plain is hashed with that salt.
inline ::testing::AssertionResult PasswordVerifies(const std::string& plain,
                                                   const std::string& stored) {
  const char alphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (stored.size() != 106 || stored.compare(0, 3, "$6$") != 0 || stored[19] != '$' ||
      stored.substr(3, 16).find_first_not_of(alphabet) != std::string::npos ||
      stored.substr(20).find_first_not_of(alphabet) != std::string::npos)
    return ::testing::AssertionFailure() << "not an encoded password: " << stored;
  char hashed[256];
  if (!HashPassword(plain.c_str(), stored.substr(0, 20).c_str(), hashed, sizeof hashed))
    return ::testing::AssertionFailure() << "cannot hash with the salt of " << stored;
  if (stored != hashed) return ::testing::AssertionFailure() << "does not verify: " << stored;
  return ::testing::AssertionSuccess();
}
