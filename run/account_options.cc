// The account request that an option list makes, and the refusals that
// need no account file.
#include "run/account_options.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"
#include "run/input_password.h"
#include "run/option_table.h"
#include "run/refusals.h"
#include "run/run_state.h"

namespace {

// Whether the option's value has a place in the request: when it is given,
// and the password's when "-s" brings it.
bool HasPlace(const OptionRow& row, std::string_view given) {
  return !given.empty() || (row.kind == ValueKind::kPassword && Run.PasswordInputSwitch);
}

// How many values the options give: the request's values are made in their
// place, never moved to a larger list, which would leave a password's bytes
// behind.
std::size_t ValueCount(const StringList& options) {
  std::size_t count = 0;
  for (const OptionRow& row : OptionTable()) {
    if (row.key == nullptr) continue;
    const std::string name{'-', row.letter};
    if (row.kind == ValueKind::kAccess) {
      for (std::size_t i = 0; i < options.EntryCount(); ++i)
        count += AsciiLower(options.NameAt(i)) == name;
      continue;
    }
    count += HasPlace(row, options.ValueViewOf(name));
  }
  return count;
}

}  // namespace

AccountRequest RequestFromOptions(StringList& options, AccountMode mode) {
  AccountRequest request;
  request.mode = mode;
  request.user = options.ValueOf("-u");
  // A delete writes no value, and keeps none: a batch may hold a great many.
  const bool keeps_values = mode != AccountMode::kDelete;
  if (keeps_values) request.values.reserve(ValueCount(options));
  for (const OptionRow& row : OptionTable()) {
    if (row.key == nullptr) continue;
    const std::string name{'-', row.letter};
    if (row.kind == ValueKind::kAccess) {
      if (!keeps_values) continue;
      // Every entry of the name, in list order.
      for (std::size_t i = 0; i < options.EntryCount(); ++i) {
        if (AsciiLower(options.NameAt(i)) != name) continue;
        const std::string& entry = options.EntryAt(i);
        request.values.push_back({row.key, row.kind, entry.substr(entry.find('=') + 1)});
      }
      continue;
    }
    const std::string_view given = options.ValueViewOf(name);
    if (!HasPlace(row, given)) continue;
    if (row.kind == ValueKind::kYesNo) {
      const std::string word = YesNoWord(given);
      options.SetValueOf(name, word);
      if (keeps_values) request.values.push_back({row.key, row.kind, word});
      continue;
    }
    if (!keeps_values) continue;
    RequestValue& value = request.values.emplace_back();
    value.key = row.key;
    value.kind = row.kind;
    value.value.assign(given);
  }
  return request;
}

RequestRefusal RefusalBeforeTheFile(const AccountRequest& request) {
  RequestRefusal refusal =
      RefusalOf(request, [](std::string_view key) { return OptionOfKey(key); });
  if (refusal.code == 0 && PasswordOf(request).size() > kInputPasswordLimit)
    refusal = {kExitBadPassword, "password not usable: the password is longer than " +
                                     std::to_string(kInputPasswordLimit) + " bytes"};
  return refusal;
}
