// SHA-512-crypt, the "$6$" password hash, computed over a SHA-512 that the
// caller supplies: the algorithm itself calls nothing on the system.
#pragma once

#include <cstddef>

// A SHA-512 fed in pieces. A failure anywhere between Start and Finish makes
// Finish return false.
class Sha512 {
 public:
  static constexpr std::size_t kDigestSize = 64;

  virtual ~Sha512() = default;
  // Begins a new digest; whatever was added before is dropped.
  virtual void Start() = 0;
  virtual void Add(const unsigned char* bytes, std::size_t size) = 0;
  // Writes the digest of the bytes added since Start (kDigestSize bytes).
  // Returns false when the hash failed.
  virtual bool Finish(unsigned char* digest) = 0;
};

// The longest password the hash takes, in bytes.
constexpr std::size_t kSha512CryptMaxPassword = 511;

// Hashes the NUL-terminated password with the setting: "$6$", optionally
// "rounds=" and a number from 1000 to 999999999 without leading zeros and "$"
// (5000 rounds without it), then the salt: the text up to the next "$" or
// the end, of which the first 16 characters count. Every character of the
// setting is printable ASCII other than blank, "!", "*", ":", ";" and "\".
// Writes "$6$", the rounds field when one was given, the salt, "$" and 86
// hash characters, NUL-terminated, into output.
// Returns false, with output empty, when the setting is malformed, the
// password is longer than kSha512CryptMaxPassword, the hash fails or the
// text does not fit. Every working buffer is wiped before it returns.
bool Sha512Crypt(const char* password, const char* setting, Sha512& hash, char* output,
                 std::size_t output_size);
