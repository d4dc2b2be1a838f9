// SHA-512-crypt: the setting read, the sequence of digests the algorithm
// takes, and the encoding of the last one.
#include "passwd/sha512_crypt.h"

#include <charconv>
#include <cstring>

#include "passwd/passwd_system.h"

namespace {

constexpr char kPrefix[] = "$6$";
constexpr char kRoundsField[] = "rounds=";
// A longer salt is not refused but cut to its first 16 characters.
constexpr std::size_t kMaxSalt = 16;
// Used when the setting has no rounds field, and then not written into the output.
constexpr unsigned long kDefaultRounds = 5000;
// A rounds field outside 1000 to 999999999 refuses the setting rather than being clamped:
// "rounds=10" gives false.
constexpr unsigned long kMinRounds = 1000;
constexpr unsigned long kMaxRounds = 999999999;
constexpr std::size_t kMaxRoundsDigits = 9;
constexpr std::size_t kHashCharacters = 86;
constexpr std::size_t kDigestSize = Sha512::kDigestSize;

constexpr char kAlphabet[] =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// salt points into the setting text and is not copied, so the text must outlive the Setting.
struct Setting {
  unsigned long rounds = kDefaultRounds;
  bool rounds_given = false;
  const unsigned char* salt = nullptr;
  std::size_t salt_size = 0;
};

// Every buffer that holds the password, or bytes derived from it, while the
// hash is made; one object, so that one call wipes them all.
struct WorkingBuffers {
  unsigned char alternate[kDigestSize];
  unsigned char digest[kDigestSize];
  unsigned char password_digest[kDigestSize];
  unsigned char salt_digest[kDigestSize];
  unsigned char password_bytes[kSha512CryptMaxPassword];
  unsigned char salt_bytes[kMaxSalt];
};

bool IsSettingCharacter(unsigned char c) {
  return c > ' ' && c < 0x7f && std::strchr("!*:;\\", c) == nullptr;
}

bool ReadSetting(const char* text, Setting& setting) {
  for (const char* c = text; *c != '\0'; ++c)
    if (!IsSettingCharacter(static_cast<unsigned char>(*c))) return false;
  if (std::strncmp(text, kPrefix, sizeof kPrefix - 1) != 0) return false;
  const char* rest = text + sizeof kPrefix - 1;

  // A rounds field is recognised only right after "$6$".
  if (std::strncmp(rest, kRoundsField, sizeof kRoundsField - 1) == 0) {
    const char* digit = rest + sizeof kRoundsField - 1;
    // A leading zero is refused, so "rounds=01000" does not read as 1000.
    if (*digit < '1' || *digit > '9') return false;
    unsigned long rounds = 0;
    for (; *digit >= '0' && *digit <= '9'; ++digit) {
      rounds = rounds * 10 + static_cast<unsigned long>(*digit - '0');
      // Checked after each digit, so reading stops as soon as the value passes the maximum.
      if (rounds > kMaxRounds) return false;
    }
    // The number must end in '$': "rounds=5000saltsalt" is refused.
    if (*digit != '$' || rounds < kMinRounds) return false;
    setting.rounds = rounds;
    setting.rounds_given = true;
    rest = digit + 1;
  }

  // The salt runs to the next '$' or the end, so a whole encoded text can serve as the setting:
  // its hash after the salt is ignored.
  const std::size_t salt_size = std::strcspn(rest, "$");
  setting.salt = reinterpret_cast<const unsigned char*>(rest);
  setting.salt_size = salt_size < kMaxSalt ? salt_size : kMaxSalt;
  return true;
}

// Adds the first size bytes of the endless repetition of the digest.
void AddRepeated(Sha512& hash, const unsigned char* digest, std::size_t size) {
  // The loop goes on only while more than one digest is left: 130 bytes add 64, 64, then 2; 64
  // bytes add one full digest; 0 adds nothing.
  for (; size > kDigestSize; size -= kDigestSize) hash.Add(digest, kDigestSize);
  hash.Add(digest, size);
}

// Fills bytes with the first size bytes of the endless repetition of the digest.
void FillRepeated(unsigned char* bytes, const unsigned char* digest, std::size_t size) {
  for (; size > kDigestSize; size -= kDigestSize, bytes += kDigestSize)
    std::memcpy(bytes, digest, kDigestSize);
  std::memcpy(bytes, digest, size);
}

// Leaves the final digest in work.digest. Returns false when the hash fails.
bool MakeDigest(const unsigned char* password, std::size_t password_size,
                const Setting& setting, Sha512& hash, WorkingBuffers& work) {
  const unsigned char* salt = setting.salt;
  const std::size_t salt_size = setting.salt_size;

  hash.Start();
  hash.Add(password, password_size);
  hash.Add(salt, salt_size);
  hash.Add(password, password_size);
  if (!hash.Finish(work.alternate)) return false;

  hash.Start();
  hash.Add(password, password_size);
  hash.Add(salt, salt_size);
  AddRepeated(hash, work.alternate, password_size);
  // The bits of the password length are read lowest first; a 1 adds the alternate digest and a 0
  // the password. For length 6 (binary 110): password, alternate, alternate.
  for (std::size_t bits = password_size; bits > 0; bits >>= 1) {
    if (bits & 1)
      hash.Add(work.alternate, kDigestSize);
    else
      hash.Add(password, password_size);
  }
  if (!hash.Finish(work.digest)) return false;

  hash.Start();
  // The password is added once per byte it has, so an empty password gives the digest of empty
  // input.
  for (std::size_t i = 0; i < password_size; ++i) hash.Add(password, password_size);
  if (!hash.Finish(work.password_digest)) return false;
  FillRepeated(work.password_bytes, work.password_digest, password_size);

  hash.Start();
  // The salt is added between 16 and 271 times, depending on the first byte of the digest so far.
  for (std::size_t i = 0; i < 16u + work.digest[0]; ++i) hash.Add(salt, salt_size);
  if (!hash.Finish(work.salt_digest)) return false;
  FillRepeated(work.salt_bytes, work.salt_digest, salt_size);

  const unsigned char* const p = work.password_bytes;
  const unsigned char* const s = work.salt_bytes;
  // Every round rehashes the previous digest with the password and salt bytes, in an order that
  // depends on the round's parity and whether it divides by 3 and by 7; more rounds cost
  // proportionally more time.
  for (unsigned long round = 0; round < setting.rounds; ++round) {
    hash.Start();
    if (round & 1)
      hash.Add(p, password_size);
    else
      hash.Add(work.digest, kDigestSize);
    if (round % 3 != 0) hash.Add(s, salt_size);
    if (round % 7 != 0) hash.Add(p, password_size);
    if (round & 1)
      hash.Add(work.digest, kDigestSize);
    else
      hash.Add(p, password_size);
    if (!hash.Finish(work.digest)) return false;
  }
  return true;
}

// Writes the 86 characters of the digest: 21 groups of three bytes, taken
// at i, i + 21 and i + 42 in an order that rotates from group to group, and
// the last byte alone, each group least significant six bits first.
char* EncodeDigest(const unsigned char* digest, char* out) {
  for (std::size_t i = 0; i < 21; ++i) {
    const std::size_t at[3] = {i, i + 21, i + 42};
    // The order rotates with the group: group 0 takes bytes 0, 21, 42 and group 1 takes 22, 43, 1.
    const std::size_t first = at[i % 3];
    const std::size_t second = at[(i + 1) % 3];
    const std::size_t third = at[(i + 2) % 3];
    unsigned long bits = (static_cast<unsigned long>(digest[first]) << 16) |
                         (static_cast<unsigned long>(digest[second]) << 8) | digest[third];
    for (int k = 0; k < 4; ++k, bits >>= 6) *out++ = kAlphabet[bits & 0x3f];
  }
  // 21 groups of four characters make 84; byte 63 gives the last two, eight bits spread over
  // twelve.
  unsigned long bits = digest[63];
  for (int k = 0; k < 2; ++k, bits >>= 6) *out++ = kAlphabet[bits & 0x3f];
  return out;
}

}  // namespace

bool Sha512Crypt(const char* password, const char* setting_text, Sha512& hash, char* output,
                 std::size_t output_size) {
  // With no room even for the NUL, nothing is written.
  if (output_size == 0) return false;
  output[0] = '\0';
  Setting setting;
  if (password == nullptr || setting_text == nullptr || !ReadSetting(setting_text, setting))
    return false;
  const std::size_t password_size = std::strlen(password);
  if (password_size > kSha512CryptMaxPassword) return false;

  // Nine digits hold the largest allowed count, 999999999.
  char rounds_text[kMaxRoundsDigits];
  std::size_t rounds_size = 0;
  if (setting.rounds_given)
    rounds_size = static_cast<std::size_t>(
        std::to_chars(rounds_text, rounds_text + sizeof rounds_text, setting.rounds).ptr -
        rounds_text);
  const std::size_t rounds_field_size =
      setting.rounds_given ? sizeof kRoundsField - 1 + rounds_size + 1 : 0;
  // With no rounds field and a 16-character salt: 3 + 16 + 1 + 86 + 1 = 107 bytes, so an output of
  // 106 is refused before any hashing.
  const std::size_t needed = sizeof kPrefix - 1 + rounds_field_size + setting.salt_size + 1 +
                             kHashCharacters + 1;
  if (needed > output_size) return false;

  WorkingBuffers work;
  const bool made = MakeDigest(reinterpret_cast<const unsigned char*>(password), password_size,
                               setting, hash, work);
  if (made) {
    char* out = output;
    std::memcpy(out, kPrefix, sizeof kPrefix - 1);
    out += sizeof kPrefix - 1;
    if (setting.rounds_given) {
      std::memcpy(out, kRoundsField, sizeof kRoundsField - 1);
      out += sizeof kRoundsField - 1;
      std::memcpy(out, rounds_text, rounds_size);
      out += rounds_size;
      *out++ = '$';
    }
    std::memcpy(out, setting.salt, setting.salt_size);
    out += setting.salt_size;
    *out++ = '$';
    out = EncodeDigest(work.digest, out);
    *out = '\0';
  }
  // Wiped whether or not the digest was made, since a failed hash can still leave password bytes
  // in the buffers.
  WipeMemory(&work, sizeof work);
  return made;
}
