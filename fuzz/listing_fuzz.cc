// Fuzzes the account listing with any file, and checks it against the
// reference reader and the store's own read:
//   - a UTF-16 file lists nothing; otherwise the accounts are the sections
//     "USER=name" whose first copy they are, in file order, each with the
//     keys the reference reads in its first copy;
//   - each account's keys, spelling and order included, are the store's
//     read of its section;
//   - the result does not depend on the size of the chunks the file is read in.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "account/account_listing.h"
#include "account/ini_reference.h"
#include "account/ini_testing.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "listing_fuzz: %s %s\n", what, detail.c_str());
  std::abort();
}

struct Listed {
  std::string user;
  std::string keys;  // "name=value|" each, as listed
  std::map<std::string, std::string> folded;  // lower-case name -> value
};

constexpr std::string_view kSomeKeys[] = {"access", "Group"};

std::vector<Listed> List(const std::string& text, std::size_t chunk, bool& listed) {
  std::vector<Listed> accounts;
  listed = ListAccounts(
      SourceOver(text), chunk, [&accounts](std::string_view user, const std::vector<ListedKey>& keys) {
        Listed account{std::string(user), {}, {}};
        for (const ListedKey& key : keys) {
          account.keys.append(key.name).append("=").append(key.value).append("|");
          account.folded[ini_reference::Folded(key.name)] = std::string(key.value);
        }
        accounts.push_back(std::move(account));
        return true;
      });
  return accounts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  bool listed = false;
  const std::vector<Listed> accounts = List(text, 64 * 1024, listed);
  if (listed == ini_reference::IsUtf16(text)) Fail("UTF-16 told wrong");
  const IniSource source = SourceOver(text);

  std::vector<std::pair<std::string, ini_reference::Keys>> expected;
  if (listed) {
    const std::vector<ini_reference::Line> lines = ini_reference::SplitLines(text);
    std::vector<std::string> seen;
    for (const ini_reference::Line& line : lines) {
      if (!line.header || ini_reference::Folded(line.name).rfind("user=", 0) != 0) continue;
      bool again = false;
      for (const std::string& name : seen) again = again || ini_reference::Same(name, line.name);
      if (again) continue;
      seen.push_back(line.name);
      expected.emplace_back(line.name.substr(5), ini_reference::ReadReference(lines, line.name));
    }
  }
  if (accounts.size() != expected.size()) Fail("accounts listed", std::to_string(accounts.size()));
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    if (accounts[i].user != expected[i].first) Fail("user", accounts[i].user);
    if (accounts[i].folded != expected[i].second) Fail("keys of", accounts[i].user);
    // The store trims the spaces around a name it is given; a header's name
    // never has them.
    if (accounts[i].keys != ReadBack(text, "USER=" + accounts[i].user, 64 * 1024))
      Fail("keys unlike the store's of", accounts[i].user);
  }

  for (const std::size_t chunk : {1u, 2u, 3u, 7u}) {
    bool again = false;
    const std::vector<Listed> in_chunks = List(text, chunk, again);
    if (again != listed || in_chunks.size() != accounts.size()) Fail("chunk size changed the listing");
    for (std::size_t i = 0; i < accounts.size(); ++i)
      if (in_chunks[i].user != accounts[i].user || in_chunks[i].keys != accounts[i].keys)
        Fail("chunk size changed", accounts[i].user);
  }

  // A second reading given the repeats a first reading found lists the same.
  for (const std::size_t chunk : {3u, 64u * 1024u}) {
    std::vector<std::uint64_t> repeats;
    std::size_t first_reading = 0;
    ListAccounts(
        source, chunk,
        [&first_reading](std::string_view, const std::vector<ListedKey>&) {
          ++first_reading;
          return true;
        },
        {.key_prefixes = kSomeKeys, .repeats_found = &repeats});
    if (first_reading != accounts.size()) Fail("first reading listed", std::to_string(first_reading));
    std::size_t i = 0;
    ListAccounts(
        source, chunk,
        [&](std::string_view user, const std::vector<ListedKey>& keys) {
          std::string joined;
          for (const ListedKey& key : keys)
            joined.append(key.name).append("=").append(key.value).append("|");
          if (i >= accounts.size() || accounts[i].user != user || accounts[i].keys != joined)
            Fail("second reading differs at", std::string(user));
          ++i;
          return true;
        },
        {.key_prefixes = {}, .repeats_found = nullptr, .repeats_known = &repeats});
    if (i != accounts.size()) Fail("second reading listed", std::to_string(i));
  }
  return 0;
}
