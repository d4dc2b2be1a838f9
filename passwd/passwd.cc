// The default password encoding: SHA-512-crypt with a fresh random salt, so
// that any crypt(3) that knows "$6$" verifies what it returns; and its check
// of a password against a stored text, through the same hash.
#include "passwd/passwd.h"

#include <cstddef>
#include <cstring>

#include "passwd/passwd_system.h"
#include "passwd/sha512_crypt.h"

namespace {

// The alphabet of crypt salts, 64 characters: each random byte picks one by
// its low six bits, so every character is equally likely.
constexpr char kSaltAlphabet[] =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
static_assert(sizeof kSaltAlphabet - 1 == 64);

constexpr char kMethod[] = "$6$";
constexpr std::size_t kSaltLength = 16;

// "$6$", 16 salt characters, "$", 86 hash characters and the NUL need 107;
// the rest is room for a hash library that adds a rounds field.
constexpr std::size_t kEncodedSize = 256;

thread_local char encoded[kEncodedSize];

}  // namespace

extern "C" const char* MakePassword(const char* plain) {
  encoded[0] = '\0';
  if (plain == nullptr) return nullptr;

  unsigned char random[kSaltLength];
  if (!DrawRandomBytes(random, sizeof random)) return nullptr;
  char setting[sizeof kMethod - 1 + kSaltLength + 1];
  std::memcpy(setting, kMethod, sizeof kMethod - 1);
  for (std::size_t i = 0; i < kSaltLength; ++i)
    setting[sizeof kMethod - 1 + i] = kSaltAlphabet[random[i] & 0x3f];
  setting[sizeof setting - 1] = '\0';
  WipeMemory(random, sizeof random);

  if (!HashPassword(plain, setting, encoded, sizeof encoded)) return nullptr;
  // Anything but the method asked for is a failure, never a weaker hash.
  if (std::strncmp(encoded, setting, sizeof setting - 1) != 0 ||
      encoded[sizeof setting - 1] != '$') {
    WipeMemory(encoded, sizeof encoded);
    return nullptr;
  }
  return encoded;
}

extern "C" int VerifyPassword(const char* password, const char* encoded) {
  if (password == nullptr || encoded == nullptr) return -1;
  // A password longer than the hash takes never made a stored text: it does
  // not match any text the hash knows, which an empty one tells.
  const bool too_long = std::strlen(password) > kSha512CryptMaxPassword;
  char made[kEncodedSize];
  if (!HashPassword(too_long ? "" : password, encoded, made, sizeof made)) return -1;
  const std::size_t length = std::strlen(made);
  int result = 0;
  if (!too_long && std::strlen(encoded) == length) {
    // Every byte is looked at, so that the time taken does not tell where
    // the texts first differ.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < length; ++i)
      difference = static_cast<unsigned char>(difference | (made[i] ^ encoded[i]));
    result = difference == 0 ? 1 : 0;
  }
  WipeMemory(made, sizeof made);
  return result;
}
