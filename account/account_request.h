// What one account operation may do and what it writes: pure decisions over
// a request value, with no file, no console and no run state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a given value becomes the value of its key.
enum class ValueKind {
  kPlain,     // written as given
  kYesNo,     // "YES" when it starts with Y or y, otherwise "NO"
  kPassword,  // written as the password library encodes it
  kAccess,    // one numbered key per value: key + 1, key + 2, ...
};

// What the operation does to the account.
enum class AccountMode {
  kAdd,     // "a"
  kChange,  // "c"
  kDelete,  // "d"
};

// The mode a normalised "-m" value names: "a", "c" or "d". Empty when the
// value names none (104).
std::optional<AccountMode> AccountModeOf(std::string_view letter);

// One value of the request, under the key it is written to.
struct RequestValue {
  // The key's name, from the table of options (it outlives every request).
  std::string_view key;
  ValueKind kind = ValueKind::kPlain;
  std::string value;
};

// One operation: the mode, the user, and the values given, in the order
// their keys are written. Absent options are left out.
struct AccountRequest {
  AccountMode mode = AccountMode::kAdd;
  std::string user;
  std::vector<RequestValue> values;
};

// One key and the value it gets.
struct AccountKey {
  std::string key;
  std::string value;
};

// A byte the account file never holds: a control character, 0 to 31, which
// can end or forge a line, or DEL (127). A DEL breaks no line, but a name or
// value holding one shows in an editor as the same text without it, so no
// ASCII control character is written. (The log keeps DEL as given: see
// log/log_text.h.)
bool IsAccountControlByte(unsigned char byte);

// True when the text holds a byte IsAccountControlByte refuses.
bool HasAccountControlByte(std::string_view text);

// Why a request cannot be carried out before the file is looked at.
struct RequestRefusal {
  int code = 0;          // 0: none; 102 or 105, the exit status
  std::string detail;    // for 105: which option and which byte
};

// 102 when the user name is empty or blanks only; 105 when a text would
// break the file: a control character in the user name or in any value a
// change or an add writes (a line break would forge lines), or a "]" in the
// user name (it would end the section header early). Delete mode writes
// only the section name. option_of names the option a key's value came
// from, for the detail.
RequestRefusal RefusalOf(const AccountRequest& request,
                         std::string (*option_of)(std::string_view key));

// True when an add finds the account there: 103.
bool RefusedAsExisting(const AccountRequest& request, bool account_exists);

// The section of the request's account: "USER=" + the user name.
std::string SectionOf(const AccountRequest& request);

// "YES" when the value starts with Y or y, otherwise "NO".
std::string YesNoWord(std::string_view value);

// The password of an add or a change, empty when none is given or the
// request deletes.
// A view into the request, so that no copy of it is made.
std::string_view PasswordOf(const AccountRequest& request);

// The keys an add or a change writes, in order: every value given, the
// yes/no words, the password as encoded (left out when encoded is empty),
// the access entries numbered from 1, then "tarvex" = "1". Nothing for a
// delete.
std::vector<AccountKey> KeysToWrite(const AccountRequest& request, const std::string& encoded);

// "User Add Successful", "User Change Successful" or "User Delete
// Successful".
std::string ResultMessageOf(const AccountRequest& request);
