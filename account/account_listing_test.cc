// Listing every account as the file server reads it: literal files at every
// chunk size, random files against the reference reader, and UTF-16.
#include "account/account_listing.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "account/ini_reference.h"
#include "account/ini_testing.h"
#include "platform/ascii_case.h"

namespace {

// The keys as "key=value|key=value|", as Entries shows a section read.
std::string Joined(const std::vector<ListedKey>& keys) {
  // Each key adds its name, "=", its value and a "|", so no keys give "" and keys a=1 and b=2 give
  // "a=1|b=2|".
  std::string joined;
  for (const ListedKey& key : keys)
    joined.append(key.name).append("=").append(key.value).append("|");
  return joined;
}

// Each account listed as "user: key=value|key=value|".
std::vector<std::string> Listed(const std::string& text, std::size_t chunk, bool& listed) {
  // The flag takes what ListAccounts returns, so a caller can tell a UTF-16 file (false, nothing
  // listed) from a file with no accounts (true, nothing listed). The visitor always returns true,
  // so every account is listed.
  std::vector<std::string> accounts;
  listed = ListAccounts(SourceOver(text), chunk, [&accounts](std::string_view user,
                                                              const std::vector<ListedKey>& keys) {
    accounts.push_back(std::string(user) + ": " + Joined(keys));
    return true;
  });
  return accounts;
}

// Each file runs at every size in kChunkSizes, so a header, a CR LF or a section body cut by a
// chunk's end must read as it does whole. In the byte-order mark case, the mark's bytes are not
// blanks, so the first "[" does not start a line and only b is listed.
TEST(ListAccounts, AsTheServerReadsThem) {
  struct {
    const char* label;
    std::string text;
    std::vector<std::string> accounts;
  } const cases[] = {
      {"nothing", "", {}},
      {"accounts in file order, other sections left out",
       "[GLOBAL]\r\nVersion=1\r\n[USER=zed]\r\nGroup=staff\r\nPassword=$6$x\r\n"
       "[USER=alice]\r\nGroup=guests\r\n",
       {"zed: Group=staff|Password=$6$x|", "alice: Group=guests|"}},
      {"a later section of the same name, letter case ignored, is skipped",
       "[USER=a]\r\nk=1\r\n[user=A]\r\nk=2\r\nj=3\r\n[USER=b]\r\n[USER=a]\r\nk=4\r\n",
       {"a: k=1|", "b: "}},
      {"the name as the header spells it, blanks around it trimmed",
       "  [ user=JDoe ] junk\r\n\t[USER= x y]\r\n[USER=open\r\n[USER=]\r\nk=v\r\n",
       {"JDoe: ", " x y: ", "open: ", ": k=v|"}},
      {"not accounts", "[USERS=x]\r\nk=v\r\n[USER]\r\n[ GLOBAL ]\r\nUSER=y\r\n[=USER=z]\r\n", {}},
      {"keys as a read gives them",
       "[USER=a]\r\n Group = \"staff\" \r\n;Homedir=/x\r\njunk\r\ngroup=other\r\n"
       "Enable=\r\nEnable=YES\r\nHomedir='/h'\r\nx=[USER=b]\r\n",
       {"a: group=staff|Homedir=/h|x=[USER=b]|"}},
      {"keys before the first section are nobody's", "k=v\r\n[USER=a]\r\n", {"a: "}},
      {"LF, a lone CR and no final line break", "[USER=a]\nk=1\r[USER=b]\rk=2",
       {"a: k=1|", "b: k=2|"}},
      {"a byte-order mark breaks the first header", "\xef\xbb\xbf[USER=a]\r\nk=v\r\n[USER=b]\r\n",
       {"b: "}},
      {"a line of blanks before a header", "[USER=a]\r\nk=v\r\n \t \r\n  [USER=b]\r\nk=w\r\n",
       {"a: k=v|", "b: k=w|"}},
      {"bytes above 127 and NUL are text",
       Bytes("[USER=\xe9t\xe9]\r\nk=a\0b\r\n"), {"\xe9t\xe9: k=" + Bytes("a\0b") + "|"}},
  };
  // The same file and its expected accounts are checked once per chunk size; the trace names both,
  // so a failure shows which cut broke it.
  for (const auto& c : cases) {
    for (const std::size_t chunk : kChunkSizes) {
      SCOPED_TRACE(std::string(c.label) + ", chunk " + std::to_string(chunk));
      bool listed = false;
      EXPECT_EQ(Listed(c.text, chunk, listed), c.accounts);
      // Every file here is 8-bit text, so the listing returns true, the empty file included.
      EXPECT_TRUE(listed);
    }
  }
}

// Each file is refused whole: no visitor call and a false return, at every chunk size, whether or
// not it starts with a byte-order mark.
TEST(ListAccounts, AUtf16FileListsNothing) {
  struct {
    const char* label;
    std::string text;
  } const cases[] = {
      {"little-endian mark", Bytes("\xff\xfe[\0U\0S\0E\0R\0=\0a\0]\0\r\0\n\0")},
      {"big-endian mark", Bytes("\xfe\xff\0[\0U\0S\0E\0R\0=\0a\0]\0\r\0\n")},
      {"no mark", Bytes("[\0U\0S\0E\0R\0=\0a\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0")},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunk : kChunkSizes) {
      SCOPED_TRACE(std::string(c.label) + ", chunk " + std::to_string(chunk));
      // The flag starts true, so the check below shows that ListAccounts itself set it to false.
      bool listed = true;
      EXPECT_EQ(Listed(c.text, chunk, listed), std::vector<std::string>{});
      EXPECT_FALSE(listed);
    }
  }
}

// A visitor that returns false ends the listing at once, and ListAccounts still returns true.
TEST(ListAccounts, TheVisitorEndsTheListing) {
  const std::string text = "[USER=a]\r\nk=1\r\n[USER=b]\r\nk=2\r\n[USER=c]\r\n";
  for (const std::size_t chunk : kChunkSizes) {
    SCOPED_TRACE("chunk " + std::to_string(chunk));
    std::vector<std::string> users;
    EXPECT_TRUE(ListAccounts(SourceOver(text), chunk, [&users](std::string_view user,
                                                               const std::vector<ListedKey>&) {
      users.emplace_back(user);
      // After "a" the size is 1, so the visitor returns true; after "b" it is 2, so it returns
      // false and "c" is never visited.
      return users.size() < 2;
    }));
    EXPECT_EQ(users, (std::vector<std::string>{"a", "b"}));
  }
}

// Many accounts, each written again later in another letter case: every
// later copy is skipped, however many names the listing holds.
TEST(ListAccounts, ManyAccountsEachListedOnce) {
  // 3000 names overflow NameSet's first 1024 slots, which take at most 512 names at half load, so
  // the set grows several times while names are held.
  std::string text;
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string number = std::to_string(i);
    text.append("[USER=u").append(number).append("]\r\nk=").append(number).append("\r\n");
    expected.push_back("u" + number + ": k=" + number + "|");
  }
  // The copies come in reverse order and as "user=U", so each is found again only by folding case,
  // both in the prefix and in the name.
  for (int i = 2999; i >= 0; --i)
    text.append("[user=U").append(std::to_string(i)).append("]\r\nk=later\r\n");
  for (const std::size_t chunk : kChunkSizes) {
    SCOPED_TRACE("chunk " + std::to_string(chunk));
    bool listed = false;
    EXPECT_EQ(Listed(text, chunk, listed), expected);
  }
}

// A later section is a repeat when its name differs in the letter case of
// ASCII letters alone, whatever the name's length; bytes next to the
// letters and letters beyond ASCII are not folded.
TEST(ListAccounts, RepeatsKnownByAsciiLetterCaseAlone) {
  // The false cases pair bytes that differ only in the bit that separates upper from lower case:
  // '@' and '`', '[' and '{', 'Z' beside '[', and the two Latin bytes. A fold that only flipped
  // that bit would call them equal; only A to Z fold.
  struct {
    std::string name;
    std::string later;
    bool repeat;
  } const cases[] = {
      {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", true},
      {"LongUserName.2026", "longusername.2026", true},
      {"exactly8", "EXACTLY8", true},
      {"@[`{@[`{x", "`{@[`{@[x", false},
      {"\xc9t\xe9-and-more", "\xe9t\xe9-and-more", false},
      {"name-with-tail-Z", "name-with-tail-z", true},
      {"name-with-tail-Z", "name-with-tail-[", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.later);
    // The later section has k=2, so a copy wrongly listed as a new account shows as a second
    // entry.
    const std::string text = "[USER=" + c.name + "]\r\nk=1\r\n[USER=" + c.later + "]\r\nk=2\r\n";
    for (const std::size_t chunk : kChunkSizes) {
      bool listed = false;
      std::vector<std::string> expected = {c.name + ": k=1|"};
      if (!c.repeat) expected.push_back(c.later + ": k=2|");
      EXPECT_EQ(Listed(text, chunk, listed), expected);
    }
  }
}

// Random files: the listing is what the reference reader makes of each
// account's first section.
using KeyMap = std::map<std::string, std::string>;  // lower-case name -> value

// Reads the file through the reference: for each header whose name starts with "user=" in any
// case, its first section's keys, unless an earlier header had the same name by Same. The search
// through seen is linear, which is enough for small random files.
std::vector<std::pair<std::string, KeyMap>> ReferenceListing(const std::string& text) {
  // A UTF-16 file gives no accounts, as ListAccounts lists none.
  if (ini_reference::IsUtf16(text)) return {};
  const std::vector<ini_reference::Line> lines = ini_reference::SplitLines(text);
  std::vector<std::pair<std::string, KeyMap>> accounts;
  std::vector<std::string> seen;
  for (const ini_reference::Line& line : lines) {
    if (!line.header || ini_reference::Folded(line.name).rfind("user=", 0) != 0) continue;
    bool again = false;
    for (const std::string& name : seen) again = again || ini_reference::Same(name, line.name);
    if (again) continue;
    seen.push_back(line.name);
    // substr(5) drops the five bytes of "USER=", leaving the user name as the header spells it.
    accounts.emplace_back(line.name.substr(5), ini_reference::ReadReference(lines, line.name));
  }
  return accounts;
}

// Builds a file of up to 23 lines, one of seven kinds each: headers (two in seven), keys (two in
// seven), comments, junk text, or an empty line for the default kind.
std::string RandomFile(std::mt19937& random) {
  // Returns a value from 0 to n - 1; n must be above zero.
  const auto below = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const auto pick = [&below](const std::vector<std::string>& items) {
    return items[below(items.size())];
  };
  // From 0 to max random bytes, any byte but CR and LF, so line breaks come only where the file
  // adds them.
  const auto text = [&below](std::size_t max) {
    std::string bytes;
    for (std::size_t n = below(max + 1); n > 0; --n) {
      char c = static_cast<char>(below(256));
      if (c == '\r' || c == '\n') c = 'x';
      bytes += c;
    }
    return bytes;
  };
  const std::vector<std::string> blanks = {"", "", " ", "\t", " \v "};
  const std::vector<std::string> sections = {"USER=a", "user=A", "USER=b", "USER= b", "USER=",
                                             "USERS=a", "USER", "GLOBAL"};
  const std::vector<std::string> keys = {"Group", "group", "k", "tarvex", ""};
  const std::vector<std::string> breaks = {"\r\n", "\n", "\r"};
  // One line break is chosen per file; each line ends in it, except one line in six, which ends in
  // any of the three.
  const std::string usual = pick(breaks);
  std::string file;
  for (std::size_t lines = below(24); lines > 0; --lines) {
    switch (below(7)) {
      case 0:
      case 1:
        // One header in five has no "]", and the others may have junk after it.
        file += pick(blanks) + "[" + pick(blanks) + pick(sections) + pick(blanks) +
                (below(5) == 0 ? std::string() : std::string("]").append(text(2)));
        break;
      case 2:
      case 3: {
        // One value in three is quoted, to check that one outer pair of quotes is removed.
        const std::string value =
            below(3) == 0 ? std::string("\"").append(text(3)).append("\"") : text(6);
        file += pick(blanks) + pick(keys) + pick(blanks) + "=" + pick(blanks) + value;
        break;
      }
      case 4: file += pick(blanks) + ";" + text(4); break;
      case 5: file += text(6); break;
      default: break;
    }
    file += below(6) == 0 ? pick(breaks) : usual;
  }
  // One file in three ends with a last line that has no line break.
  if (below(3) == 0) file += text(4);
  return file;
}

// Besides the reference, each account's keys are compared with the store's
// read of its section, spelling and order included.
TEST(ListAccounts, RandomFilesAsTheReferenceReadsThem) {
  // A fixed seed makes each round repeatable, and the trace prints the file of a failing round.
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomFile(random);
    SCOPED_TRACE("round " + std::to_string(round) + "\nfile: " + ::testing::PrintToString(text));
    const auto expected = ReferenceListing(text);
    for (const std::size_t chunk : kChunkSizes) {
      SCOPED_TRACE("chunk " + std::to_string(chunk));
      std::vector<std::pair<std::string, KeyMap>> accounts;
      ListAccounts(SourceOver(text), chunk, [&](std::string_view user,
                                                const std::vector<ListedKey>& keys) {
        KeyMap map;
        // Keys are keyed by lower-cased name to match the reference's KeyMap; spelling and order
        // are checked against ReadBack just below.
        for (const ListedKey& key : keys) map[AsciiLower(key.name)] = key.value;
        accounts.emplace_back(std::string(user), map);
        EXPECT_EQ(Joined(keys), ReadBack(text, "USER=" + std::string(user), chunk)) << user;
        return true;
      });
      // ASSERT ends the test at the first round that differs, so one bad file does not flood the
      // output.
      ASSERT_EQ(accounts, expected);
    }
  }
}

// A listing of only some keys gives the full listing's keys of those names,
// as they are, in the same order.
TEST(ListAccounts, OnlyKeysOfTheNamesAskedFor) {
  // The prefixes differ in letter case and in length, so matching must ignore case and compare
  // only each prefix's length.
  static constexpr std::string_view kPrefixes[] = {"gr", "K"};
  const auto wanted = [](std::string_view name) {
    const std::string lower = AsciiLower(name);
    return lower.rfind("gr", 0) == 0 || lower.rfind("k", 0) == 0;
  };
  std::mt19937 random(20261213);
  for (int round = 0; round < 1000; ++round) {
    const std::string text = RandomFile(random);
    SCOPED_TRACE("round " + std::to_string(round) + "\nfile: " + ::testing::PrintToString(text));
    std::vector<std::string> expected;
    // The expected listing is a full one at a single large chunk, filtered by wanted. Filtering
    // must not change which line gives a key's value or spelling.
    ListAccounts(SourceOver(text), 64 * 1024, [&](std::string_view user,
                                                  const std::vector<ListedKey>& keys) {
      std::vector<ListedKey> kept;
      for (const ListedKey& key : keys)
        if (wanted(key.name)) kept.push_back(key);
      expected.push_back(std::string(user) + ": " + Joined(kept));
      return true;
    });
    for (const std::size_t chunk : kChunkSizes) {
      SCOPED_TRACE("chunk " + std::to_string(chunk));
      std::vector<std::string> accounts;
      ListAccounts(
          SourceOver(text), chunk,
          [&](std::string_view user, const std::vector<ListedKey>& keys) {
            accounts.push_back(std::string(user) + ": " + Joined(keys));
            return true;
          },
          {.key_prefixes = kPrefixes});
      ASSERT_EQ(accounts, expected);
    }
  }
}

// Two readings of the same bytes: the first, of some keys only, notes the
// repeats it skips; the second, given them, keeps no names and lists the
// same accounts as a reading that keeps them. Given no repeats, a reading
// lists every account section, repeats included.
TEST(ListAccounts, ASecondReadingSkipsTheRepeatsTheFirstFound) {
  // With only "gr" keys read, the first reading still finds every repeat, since repeats depend on
  // headers alone.
  static constexpr std::string_view kPrefixes[] = {"gr"};
  const std::vector<std::uint64_t> none;
  std::mt19937 random(20261214);
  for (int round = 0; round < 1000; ++round) {
    const std::string text = RandomFile(random);
    SCOPED_TRACE("round " + std::to_string(round) + "\nfile: " + ::testing::PrintToString(text));
    bool listed = false;
    const std::vector<std::string> expected = Listed(text, 64 * 1024, listed);
    std::size_t sections = 0;
    for (const ini_reference::Line& line : ini_reference::SplitLines(text))
      if (line.header && ini_reference::Folded(line.name).rfind("user=", 0) == 0) ++sections;
    // A UTF-16 file lists nothing and notes no repeats, so its sections do not count.
    if (!listed) sections = 0;
    for (const std::size_t chunk : kChunkSizes) {
      SCOPED_TRACE("chunk " + std::to_string(chunk));
      std::vector<std::uint64_t> repeats;
      std::size_t first_reading = 0;
      ListAccounts(
          SourceOver(text), chunk,
          [&](std::string_view, const std::vector<ListedKey>&) {
            ++first_reading;
            return true;
          },
          {.key_prefixes = kPrefixes, .repeats_found = &repeats});
      EXPECT_EQ(first_reading, expected.size());
      // Each account section is either listed or noted as a repeat, so the two counts add up to
      // the sections.
      EXPECT_EQ(repeats.size(), sections - expected.size());
      std::vector<std::string> accounts;
      const auto collect = [&](std::string_view user, const std::vector<ListedKey>& keys) {
        accounts.push_back(std::string(user) + ": " + Joined(keys));
        return true;
      };
      // Given the repeats, the reading keeps no NameSet and skips exactly those places, and it
      // must list what the name-keeping reading listed.
      ListAccounts(SourceOver(text), chunk, collect,
                   {.key_prefixes = {}, .repeats_found = nullptr, .repeats_known = &repeats});
      ASSERT_EQ(accounts, expected);
      accounts.clear();
      // An empty list marks no section as a repeat, so every account section is listed, repeats
      // included.
      ListAccounts(SourceOver(text), chunk, collect,
                   {.key_prefixes = {}, .repeats_found = nullptr, .repeats_known = &none});
      ASSERT_EQ(accounts.size(), sections);
    }
  }
}

// Sections of many keys, where the names are looked up through a table:
// the first value of each, spelled as its last line, in first-seen order.
TEST(ListAccounts, ManyKeysReadAsTheStoreReadsThem) {
  // 100 distinct names pass kLinearNames (32), so SectionReader finds names through its table once
  // the 33rd is added.
  std::string text = "[USER=many]\r\n";
  // Appended, not added: GCC 12 at -O3 warns falsely (-Wrestrict) about a
  // literal added in front of a temporary string.
  for (int i = 0; i < 100; ++i)
    text.append("k").append(std::to_string(i)).append("=").append(std::to_string(i)).append("\r\n");
  // The second pass spells each name "K" and sets "again": the listing keeps each first value and
  // takes the last spelling, as in "K0=0".
  for (int i = 99; i >= 0; --i) text.append("K").append(std::to_string(i)).append("=again\r\n");
  // "late" first reads empty, so the name is never listed, and the later "LATE=set" adds nothing.
  // The next section's "k1=x" checks that the reader starts fresh for each section.
  text += "late=\r\nLATE=set\r\n[USER=next]\r\nk1=x\r\n";
  std::string first;
  // Expected keys in first-seen order, 0 to 99, each spelled as its last line, with its first
  // value.
  for (int i = 0; i < 100; ++i)
    first.append("K").append(std::to_string(i)).append("=").append(std::to_string(i)).append("|");
  for (const std::size_t chunk : kChunkSizes) {
    SCOPED_TRACE("chunk " + std::to_string(chunk));
    std::vector<std::string> read;
    ListAccounts(SourceOver(text), chunk, [&](std::string_view user,
                                              const std::vector<ListedKey>& keys) {
      read.push_back(Joined(keys));
      EXPECT_EQ(read.back(), ReadBack(text, "USER=" + std::string(user), chunk));
      return true;
    });
    EXPECT_EQ(read, (std::vector<std::string>{first, "k1=x|"}));
  }
}

}  // namespace
