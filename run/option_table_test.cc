// The option table: every letter once, and the facts the rest of the tool
// reads from it.
#include "run/option_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// OptionRowOf must return the address of the table's own row, not an equal row elsewhere, for the
// lower-case letter and for its upper-case form.
TEST(OptionTable, EachLetterOnceFoundInEitherCase) {
  std::set<char> letters;
  for (const OptionRow& row : OptionTable()) {
    SCOPED_TRACE(std::string(1, row.letter));
    EXPECT_TRUE(letters.insert(row.letter).second);
    EXPECT_EQ(OptionRowOf(row.letter), &row);
    // Subtracting 'a' and adding 'A' maps each lower-case ASCII letter in the table to its
    // capital.
    EXPECT_EQ(OptionRowOf(static_cast<char>(row.letter - 'a' + 'A')), &row);
  }
  // Letters missing from the table, punctuation and NUL all give nullptr.
  for (const char letter : {'z', 'v', '-', '?', '\0'}) EXPECT_EQ(OptionRowOf(letter), nullptr);
}

// The concatenated keys pin down the order of the keyed rows; OptionOfKey ignores case ("ENABLE"
// finds "-e") and gives empty for a key no row has.
TEST(OptionTable, KeysInTheOrderTheyAreWritten) {
  std::string keys;
  for (const OptionRow& row : OptionTable())
    if (row.key != nullptr) keys.append(row.key).append(" ");
  EXPECT_EQ(keys,
            "Group Password Homedir Enable HideHidden RelPaths AlwaysAllowLogin OneLoginPerIP "
            "LoginMesFile access ");
  EXPECT_EQ(OptionOfKey("LoginMesFile"), "-f");
  EXPECT_EQ(OptionOfKey("ENABLE"), "-e");
  EXPECT_EQ(OptionOfKey("tarvex"), "");
}

TEST(OptionTable, SecretsAndSwitches) {
  std::string secret, switches;
  for (const OptionRow& row : OptionTable()) {
    if (row.secret) secret += row.letter;
    if (!row.takes_value) switches += row.letter;
  }
  // Letters are collected in table order, so the expected strings also fix where the secret rows
  // and the switches sit.
  EXPECT_EQ(secret, "ps");
  EXPECT_EQ(switches, "qlwts");
}

}  // namespace
