// The accounts as a table: access key numbers, user names, the pieces the
// sink gets and the one account a password check reads.
#include "run/account_table.h"

#include <gtest/gtest.h>

#include "account/ini_testing.h"
#include "run/csv_text.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The nine-digit 999999999 is the largest number any case takes; the ten-digit 1000000000 gives 0,
// as do a leading zero, a bare "access", a sign, a blank or anything around the digits.
TEST(AccountTable, AccessNumbers) {
  struct {
    const char* key;
    std::size_t number;
  } const cases[] = {
      {"access1", 1},       {"ACCESS12", 12},     {"Access999999999", 999999999},
      {"access", 0},        {"access0", 0},       {"access01", 0},
      {"access1x", 0},      {"access-1", 0},      {"access1000000000", 0},
      {"accesses1", 0},     {"xaccess1", 0},      {"access 1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(AccessNumberOf(c.key), c.number);
  }
}

// Trailing spaces on the given name are dropped, but a leading space or a trailing tab is not; the
// last pair differs only in bit 0x20 of a byte above 127 and is not the same name.
TEST(AccountTable, UserNames) {
  struct {
    const char* listed;
    const char* given;
    bool same;
  } const cases[] = {
      {"jdoe", "JDoe", true},  {"jdoe", "jdoe  ", true}, {"jdoe", " jdoe", false},
      {"jdoe", "jdo", false},  {"jdoe", "jdoe\t", false}, {"\xc9t\xe9", "\xe9t\xe9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(NamesAccount(c.listed, c.given), c.same);
  }
}

// The sink gets large pieces; the text is the same whatever their size, and
// access keys above the limit get no column.
TEST(AccountTable, PiecesAndTheAccessLimit) {
  // There are 200 accounts with access2, then one with access1001 and access1000. The highest
  // number listed is 1000, so the header ends ",access1000\r\n", the 13 bytes taken from 11 before
  // its CR.
  std::string ini;
  for (int i = 0; i < 200; ++i)
    ini += "[USER=u" + std::to_string(i) + "]\r\nGroup=g\r\naccess2=/x\r\n";
  ini += "[USER=wide]\r\naccess1001=/far\r\naccess1000=/near\r\n";
  std::string whole;
  std::vector<std::size_t> sizes;
  // With chunks of 1 byte, 4 KiB and 1 MiB, each piece but the last must reach the chunk size, and
  // each run's text must match the first run's.
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{4096}, std::size_t{1} << 20}) {
    SCOPED_TRACE(chunk);
    std::string text;
    sizes.clear();
    const TableOutcome outcome =
        WriteAccountTable(SourceOver(ini), {}, chunk, [&](std::string_view piece) {
          text.append(piece);
          sizes.push_back(piece.size());
        });
    EXPECT_EQ(outcome.rows, 201u);
    EXPECT_TRUE(outcome.higher_access_left_out);
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_GE(sizes[i], chunk);
    if (whole.empty()) whole = text;
    EXPECT_EQ(text, whole);
  }
  EXPECT_EQ(whole.substr(whole.find("\r\n") - 11, 13), ",access1000\r\n");
  // The last row ends with the access1000 value; "/far" from access1001 has no column.
  EXPECT_EQ(whole.substr(whole.size() - 8), ",/near\r\n");
  // This checks the 1 MiB run: 201 rows of about a thousand fields each stay under 1 MiB, so the
  // whole table came in one piece.
  EXPECT_EQ(sizes.size(), 1u);
}

// Each field is written exactly as the CSV writer writes it.
TEST(AccountTable, FieldsAsTheCsvWriterWritesThem) {
  const std::vector<std::string> values = {
      "plain", "a b", "x,y", "q\"r", "\" lead\"", "\"trail\t\"", "\xef\xbb\xbf" "bom",
      "\xef" "x", "\xef\xbb", "tab\tin", "\"'\"", "C:\\my \"files\",RW", "\"\"\"",
      "\xef\xbb\xbf", "\"end,\t\"", std::string(3000, '"')};
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    const std::string ini = "[USER=u]\r\nGroup=" + value + "\r\n";
    std::string text;
    WriteAccountTable(SourceOver(ini), {}, 1, [&](std::string_view piece) { text.append(piece); });
    // The row is the user, the Group field and seven empty fields for the other listed keys; there
    // are no access columns, as no account has one.
    std::string expected = "u,";
    // The value as the server reads it: one pair of outer quotes removed.
    std::string_view read = value;
    // So "\" lead\"" is compared as " lead", and 3000 quotes as 2998.
    if (read.size() >= 2 && read.front() == '"' && read.back() == '"')
      read = read.substr(1, read.size() - 2);
    AppendCsvField(expected, read);
    expected += ",,,,,,,\r\n";
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), expected);
  }
}

TEST(AccountTable, TheKeyOfOneAccount) {
  // User "b" matches section "B" first. Its first password line, with the blanks around "=" and
  // the quotes dropped, gives "$6$x"; "later" and the second [USER=b] are not taken.
  const std::string ini =
      "[USER=a]\r\nPassword=first\r\n[USER=B]\r\npassword = \"$6$x\" \r\nPassword=later\r\n"
      "[USER=b]\r\nPassword=copy\r\n[USER=c]\r\nGroup=g\r\n";
  struct {
    const char* user;
    AccountLookup lookup;
    const char* value;
  } const cases[] = {
      {"b", AccountLookup::kFound, "$6$x"},
      {"c", AccountLookup::kFound, ""},
      {"d", AccountLookup::kMissing, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    // The value is filled first so that each case shows it is set: "c", found without a Password,
    // and "d", missing, both leave it empty.
    std::string value = "left over";
    EXPECT_EQ(ReadAccountKey(SourceOver(ini), c.user, "Password", value), c.lookup);
    EXPECT_EQ(value, c.value);
  }
  std::string value;
  // The string starts with a UTF-16 little-endian byte-order mark; the length 4 keeps the NUL
  // after "[" in the string.
  EXPECT_EQ(ReadAccountKey(SourceOver(std::string("\xff\xfe[\0", 4)), "a", "Password", value),
            AccountLookup::kUtf16);
}

}  // namespace
