// Known SHA-512-crypt texts, shared by the tests of the algorithm and of each
// system's hash: the published examples of the algorithm, and texts the
// Linux libcrypt made for fixed salts and passwords.
#pragma once

#include <string>

namespace sha512_crypt_cases {

// Repeats 0 to 9 up to size bytes. Digits(511) is the longest password Sha512Crypt accepts, and
// Digits(64) and Digits(65) sit on either side of the 64-byte digest size.
inline std::string Digits(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

// One input together with the full text Sha512Crypt must write for it.
struct Known {
  const char* label;
  // A std::string, so that it can hold bytes above 127 and the 511-byte password. The tests pass
  // it through c_str(), so Sha512Crypt sees it NUL-terminated.
  std::string password;
  // May be anything from a bare "$6$" to a whole encoded text. Only the salt up to the next "$"
  // counts, which is why the last case expects exactly its own setting back.
  const char* setting;
  const char* expected;
};

// Worked cuts: "saltstringsaltstring" has 20 characters and the text keeps the first 16,
// "saltstringsaltst". An explicit rounds=5000 is written back, while the default case writes no
// rounds field. The setting "$6$" yields "$6$$" followed by the 86 hash characters.
inline const Known kKnown[] = {
    // The published examples.
    {"published: default rounds", "Hello world!", "$6$saltstring",
     "$6$saltstring$svn8UoSVapNtMuq1ukKS4tPQd8iKwSMHWjl/O817G3uBnIFNjnQJuesI68u4OTLiBFdcbYEdFCoEOfaS35inz1"},
    {"published: 10000 rounds, salt cut to 16", "Hello world!",
     "$6$rounds=10000$saltstringsaltstring",
     "$6$rounds=10000$saltstringsaltst$OW1/O6BYHV6BcXZu8QVeXbDWra3Oeqh0sbHbbMCVNSnCM/UrjmM0Dp8vOuZeHBy/YTBmSK6H9qs/y3RnOaw5v."},
    {"published: rounds=5000 given is kept in the text", "This is just a test",
     "$6$rounds=5000$toolongsaltstring",
     "$6$rounds=5000$toolongsaltstrin$lQ8jolhgVRVhY4b5pZKaysCLi0QBxGoNeKQzQ3glMhwllF7oGDZxUhx1yxdYcz/e1JSbq3y6JMxxl8audkUEm0"},
    {"published: 1400 rounds, long password",
     "a very much longer text to encrypt.  This one even stretches over morethan one line.",
     "$6$rounds=1400$anotherlongsaltstring",
     "$6$rounds=1400$anotherlongsalts$POfYwTEok97VWcjxIiSOjiykti.o/pQs.wPvMxQ6Fm7I6IoYN3CmLs66x9t0oSwbtEW7o7UmJEiDwGqd8p4ur1"},
    {"published: 77777 rounds, short salt",
     "we have a short salt string but not a short password", "$6$rounds=77777$short",
     "$6$rounds=77777$short$WuQyW2YR.hBNpjjRhpYD/ifIw05xdfeEyQoMxIXbkvr0gge1a1x3yRULJ5CCaUeOxFmtlcGZelFl5CxtgfiAc0"},
    {"published: 123456 rounds, 16-character salt", "a short string",
     "$6$rounds=123456$asaltof16chars..",
     "$6$rounds=123456$asaltof16chars..$BtCwjqMJGx5hrJhZywWvt0RLE8uZ4oPwcelCjmw2kSYu.Ec6ycULevoBK25fs2xXgMNrCzIMVcgEJAstJeonj1"},
    // The published example for too few rounds, with the 1000 rounds it is
    // raised to (asking for 10 is refused here, as libcrypt refuses it).
    {"published: the least number of rounds", "the minimum number is still observed",
     "$6$rounds=1000$roundstoolow",
     "$6$rounds=1000$roundstoolow$kUMsbe306n21p9R.FRkW3IGn.S9NPN0x50YhH1xhLsPuWGsUSklZt58jaTfF4ZEQpyUNGc0dqbpBYYBaHHrsX."},
    // Made with libcrypt.
    {"empty password", "", "$6$saltsaltsaltsalt",
     "$6$saltsaltsaltsalt$ZoazQmGR9bC6QrJYR3tzNWcqLcufy5crjHpWJDgzT7.T1AcGT7.bjOq387RVyRrJnBux4dyLiO1lh8TYvVlJf/"},
    {"bytes above 127", "\xe9t\xe9\xff\x80", "$6$Q9b/ZkX0aw1.yR7e",
     "$6$Q9b/ZkX0aw1.yR7e$yQx16V/SRSKhFZWyJDkocedkMWCD/6UwY.clf0egVKKiG.tvnt3VnDZMPY6Fp.lstSocwfKjI5AoS4TWbQNOV/"},
    {"511 bytes, the longest", Digits(511), "$6$./0123456789ABCD",
     "$6$./0123456789ABCD$YwqWiYpxuMxsbLmTr2xd9hHg.QW9se3Ss4jzhb8nV1jvlps1UiT4.Wg4NV4pHYlx7ct5n.9bY7AgFiSJtZisx1"},
    {"64 bytes, one digest long", Digits(64), "$6$zyxwvutsrqponmlk",
     "$6$zyxwvutsrqponmlk$q952ZanMffoH3K6LafA2PouGmh7KMdumgZJfnFAdgdCx1SWHXMsRXXw72JMiIH/SdhHgRljJ3mylsR1eUFol7."},
    {"65 bytes, one past a digest", Digits(65), "$6$zyxwvutsrqponmlk",
     "$6$zyxwvutsrqponmlk$5MNiL8Tg8.cxS0jaWPCv6BrWiWpsKZhDzOmHEQ1AyI8w6vvZTybBNhWsLBa2WfmaJuoq43mQG/6q5Ff3922rB/"},
    {"empty salt", "S3cret", "$6$",
     "$6$$eSg/WMobr4jbYZDHQ4XUDoNo/Ns47hOS31kpcMZ.VkI9NpI8DmmL6qRYwrCPBFfHeKsnPLKsdifMqVeMmqxPZ0"},
    {"one-character salt", "S3cret", "$6$a",
     "$6$a$wvTmWYOJPEI8esj104.NpcDgalp/06UsXeaIkEKKT8uafixZYrx1kF8sCXdU/80WLuCy32bYxmxGqSAliFjrQ/"},
    {"a whole encoded text as the setting", "Hello world!",
     "$6$saltstring$svn8UoSVapNtMuq1ukKS4tPQd8iKwSMHWjl/O817G3uBnIFNjnQJuesI68u4OTLiBFdcbYEdFCoEOfaS35inz1",
     "$6$saltstring$svn8UoSVapNtMuq1ukKS4tPQd8iKwSMHWjl/O817G3uBnIFNjnQJuesI68u4OTLiBFdcbYEdFCoEOfaS35inz1"},
};

// Carries no expected text: each case must make Sha512Crypt return false and leave the output
// empty.
struct Refused {
  const char* label;
  // A std::string so that the 512-byte password, one past kSha512CryptMaxPassword, can be built.
  std::string password;
  const char* setting;
};

// "$6$" settings and passwords that libcrypt refuses, and the algorithm
// with it.
inline const Refused kRefused[] = {
    {"too few rounds", "pw", "$6$rounds=10$roundstoolow"},
    {"too many rounds", "pw", "$6$rounds=1000000000$abc"},
    {"rounds with a leading zero", "pw", "$6$rounds=01000$abc"},
    {"rounds without a number", "pw", "$6$rounds=$abc"},
    {"rounds not ended by $", "pw", "$6$rounds=1000"},
    {"rounds followed by a letter", "pw", "$6$rounds=1000x$abc"},
    {"colon in the salt", "pw", "$6$ab:c"},
    {"blank in the salt", "pw", "$6$a b"},
    {"line feed in the salt", "pw", "$6$ab\nc"},
    {"byte above 127 in the salt", "pw", "$6$a\xe9"},
    {"star after the salt", "pw", "$6$abc$ju*nk"},
    {"512-byte password", std::string(512, 'x'), "$6$saltsalt"},
};

}  // namespace sha512_crypt_cases
