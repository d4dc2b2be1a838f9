// The test-only SHA-512 against the published FIPS 180-4 examples, and
// against coreutils' sha512sum at the lengths where the padding changes.
#include "passwd/testing/reference_sha512.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Builds a message of exactly size bytes by repeating the digits 0 to 9, so Digits(12) is
// "012345678901"; the length-boundary cases below depend only on the size.
std::string Digits(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

// The hex digest of the message, added in pieces of at most piece bytes.
std::string HexDigest(const std::string& message, std::size_t piece) {
  ReferenceSha512 hash;
  hash.Start();
  const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
  // Each Add takes min(piece, what remains): a 10-byte message with piece 7 is added as 7 bytes
  // and then 3. An empty message makes no Add at all, so Finish alone has to pad the empty input.
  for (std::size_t at = 0; at < message.size(); at += piece)
    hash.Add(bytes + at, std::min(piece, message.size() - at));
  unsigned char digest[Sha512::kDigestSize];
  EXPECT_TRUE(hash.Finish(digest));
  std::string hex;
  // Two hex digits and the NUL that snprintf writes after them.
  char two[3];
  for (unsigned char byte : digest) {
    // %02x keeps a leading zero, so 0x0a gives "0a" and the string always ends up 128 characters
    // for the 64 bytes.
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

// SHA-512 pads with one 0x80 byte and a 16-byte length. A 111-byte message gives 111 + 1 + 16 =
// 128, which is one block. A 112-byte message gives 129, which spills into a second block. The
// 127, 128, 129 and 240 cases probe the same edge.
TEST(ReferenceSha512Test, GivesTheKnownDigests) {
  struct {
    const char* label;
    std::string message;
    const char* expected;
  } const cases[] = {
      {"empty", "",
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
       "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
      {"abc", "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
       "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {"two blocks",
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
       "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
       "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
      {"a million a", std::string(1000000, 'a'),
       "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
       "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
      {"111 bytes: padding and length fit the block", Digits(111),
       "b6545e7db9b73da646208708ae7147ccfd49b39177a1de372eae64ba33323972"
       "55c8ab6ce198d379ce1ba90074f02657285fb533a86ec09746cfed6ee4986c02"},
      {"112 bytes: the length needs a block of its own", Digits(112),
       "d7530de979582347e64f484898f172beb2de592abc93b08ab22f38bc0caf6a3f"
       "045d330f8b91555fa955aef07b9ce3435b0b3ecf4af5590eabd4d503d936c588"},
      {"127 bytes", Digits(127),
       "e7a060370fcf52d03f13d7e116d0706883c202b8640e13036353cedaf9f7b625"
       "8230366c09ca95452a7332a2a9f5b72ec8c9eb6e5e26e83f429d0110a629f077"},
      {"128 bytes: one whole block", Digits(128),
       "b6cb700ed6e0eaf4b179b590349afc8e96804164b5efc36af3ee8a35f4b86317"
       "8e9a089bdd10453330a56ba77b7d83419db048e294be23373208eff448e6c2da"},
      {"129 bytes", Digits(129),
       "2a02b63d5dc7623f57e18751f9bc776629120e12b10070c54a0a59fb9a574f63"
       "47c91813f16f6673e4d730d1977da180395c2e842cbc0c46732a65dbe8f69c4f"},
      {"240 bytes: 112 into the second block", Digits(240),
       "de35b2e67ddc911010951e4fab582064efc43fc652b22c645622fc17b7eb5fe8"
       "b1f4d10b74af5be779752cdc791eabe44551f4b8eb297b06bae0b7f2de0f2e8e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A piece of size + 1 hands the whole message to one Add and never makes a zero-size piece. A
    // piece of 7, which does not divide 128, makes Adds that straddle block boundaries at varied
    // offsets, so the buffered path through block_ must give the same digest.
    EXPECT_EQ(HexDigest(c.message, c.message.size() + 1), c.expected);
    EXPECT_EQ(HexDigest(c.message, 7), c.expected);
  }
}

// 200 bytes is one full block compressed plus 72 bytes left waiting, so Start must reset the
// state, the waiting bytes and the byte count. Only the first and last bytes of the "abc" digest
// from the cases above are compared.
TEST(ReferenceSha512Test, StartDropsWhatWasAdded) {
  ReferenceSha512 hash;
  hash.Start();
  // Aggregate initialization makes junk 1, 2, 3 followed by 197 zero bytes.
  const unsigned char junk[200] = {1, 2, 3};
  hash.Add(junk, sizeof junk);
  hash.Start();
  hash.Add(reinterpret_cast<const unsigned char*>("abc"), 3);
  unsigned char digest[Sha512::kDigestSize];
  ASSERT_TRUE(hash.Finish(digest));
  EXPECT_EQ(digest[0], 0xdd);
  EXPECT_EQ(digest[63], 0x9f);
}

}  // namespace
