// The accounts as a table of comma-separated text, as the file server reads
// them (see account_listing.h), and the one account a check of its password
// reads. Pure: the bytes come from a source, the text goes to a sink; no
// file and no system call.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "account/ini_document.h"

// The keys listed after "User", in the order the update writes them. The
// password is never listed.
inline constexpr std::string_view kListedKeys[] = {
    "Group",         "Homedir",      "Enable",           "HideHidden", "RelPaths",
    "AlwaysAllowLogin", "OneLoginPerIP", "LoginMesFile"};

// Access keys numbered above this get no column: one stray number would
// otherwise widen every row of the table.
inline constexpr std::size_t kMaxListedAccess = 1000;

// The number of an access key: "access" and a decimal number from 1 with no
// leading zero, letter case ignored ("Access12" is 12); 0 for any other key.
// A number too large for the type is 0 too.
std::size_t AccessNumberOf(std::string_view key);

// True when the account listed as user (the section name after "USER=") is
// the one the user name given names: letter case ignored, and, as with any
// name given for a section, spaces after it do not count.
bool NamesAccount(std::string_view listed_user, std::string_view given_user);

// Which accounts a table lists.
struct AccountSelection {
  std::string user;   // only this user's account (NamesAccount); all when empty
  std::string group;  // only accounts whose Group reads as this, letter case
                      // ignored; all when empty
};

struct TableOutcome {
  bool utf16 = false;                  // a UTF-16 file: nothing was written
  bool user_found = false;             // the user selected has an account
  std::size_t rows = 0;                // accounts listed
  bool higher_access_left_out = false;  // an access key above kMaxListedAccess
};

// Writes the table to sink, in pieces of at least chunk_size bytes but the
// last: a header row, "User", kListedKeys and "access1" to "accessN", N
// being the highest access number among the accounts listed, then one row
// per account selected, in file order; CR LF row ends, fields quoted as
// csv_text.h says. A value the account lacks is an empty field. Reads the
// file twice (the header needs N before the first row), once up to the
// account when a user is selected; when that user has no account, writes
// nothing at all.
TableOutcome WriteAccountTable(const IniSource& source, const AccountSelection& selection,
                               std::size_t chunk_size,
                               const std::function<void(std::string_view)>& sink);

enum class AccountLookup { kFound, kMissing, kUtf16 };

// Reads the file up to the account of the user (NamesAccount) and sets
// value to its key's value as the server reads it, empty when it has none.
AccountLookup ReadAccountKey(const IniSource& source, std::string_view user,
                             std::string_view key, std::string& value);
