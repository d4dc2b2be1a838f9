// The account update: adds, changes or deletes account sections.
#include "account/account_update.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "account/account_store.h"
#include "platform/ascii_case.h"
#include "platform/console.h"
#include "platform/password.h"
#include "platform/runtime_error.h"
#include "run/input_password.h"
#include "run/option_table.h"
#include "run/run_state.h"
#include "run/usage.h"

AccountRequest RequestFromOptions(StringList& options, AccountMode mode) {
  AccountRequest request;
  request.mode = mode;
  request.user = options.ValueOf("-u");
  for (const OptionRow& row : OptionTable()) {
    if (row.key == nullptr) continue;
    const std::string name{'-', row.letter};
    if (row.kind == ValueKind::kAccess) {
      // Every entry of the name, in list order.
      for (std::size_t i = 0; i < options.EntryCount(); ++i) {
        if (AsciiLower(options.NameAt(i)) != name) continue;
        const std::string& entry = options.EntryAt(i);
        request.values.push_back({row.key, row.kind, entry.substr(entry.find('=') + 1)});
      }
      continue;
    }
    std::string value = options.ValueOf(name);
    // The password has its place even when "-s" brings it.
    if (value.empty() && row.kind != ValueKind::kPassword) continue;
    if (row.kind == ValueKind::kYesNo) {
      value = YesNoWord(value);
      options.SetValueOf(name, value);
    }
    request.values.push_back({row.key, row.kind, value});
  }
  return request;
}

RequestRefusal RefusalBeforeTheFile(const AccountRequest& request) {
  RequestRefusal refusal =
      RefusalOf(request, [](std::string_view key) { return OptionOfKey(key); });
  if (refusal.code == 0 && PasswordOf(request).size() > kInputPasswordLimit)
    refusal = {kExitBadPassword, "Bad Parameter - Password not usable.",
               "password not usable: the password is longer than " +
                   std::to_string(kInputPasswordLimit) + " bytes"};
  return refusal;
}

void CheckRequest(const AccountRequest& request) {
  const RequestRefusal refusal = RefusalBeforeTheFile(request);
  if (refusal.code == 0) return;
  if (!refusal.detail.empty()) WriteErrorLine("tarvex: " + refusal.detail);
  UsageAndHalt(refusal.code, refusal.message);
}

std::string EncodedPasswordOf(const AccountRequest& request) {
  const std::string password = PasswordOf(request);
  const std::string encoded = password.empty() ? std::string() : EncodePassword(password.c_str());
  if (HasAccountControlByte(encoded))
    RuntimeError("the password library returned a control character", "", 0);
  return encoded;
}

bool ApplyRequest(AccountStore& store, const AccountRequest& request, const std::string& encoded) {
  const std::string section = SectionOf(request);
  if (request.mode == AccountMode::kDelete) {
    DeleteSection(store, section);
    return true;
  }
  StringList existing;
  ReadSectionLines(store, section, existing);
  if (RefusedAsExisting(request, existing.EntryCount() > 0)) return false;
  for (const AccountKey& key : KeysToWrite(request, encoded))
    WriteKey(store, section, key.key, key.value);
  return true;
}

void UpdateAccount(AccountMode mode) {
  const AccountRequest request = RequestFromOptions(Run.OptionList, mode);
  CheckRequest(request);

  // A password from standard input is read after every check that needs no
  // account file, and before the file is locked: a prompt never holds the
  // lock. Delete mode uses no password.
  const bool deleting = mode == AccountMode::kDelete;
  if (!deleting && Run.PasswordInputSwitch) ReadInputPassword();

  AccountStore* store = OpenAccountFile(Run.AccountFileName);
  // Removed since the run found it: nothing was made in its place.
  if (store == nullptr) UsageAndHalt(kExitNoAccountFile, "INI File Not Found");

  if (!deleting) {
    StringList existing;
    ReadSectionLines(*store, SectionOf(request), existing);
    if (RefusedAsExisting(request, existing.EntryCount() > 0)) {
      // Nothing has been written.
      ReleaseAccountFile(store);
      UsageAndHalt(kExitUserExists, "User Already Exists");
    }
  }
  // Encoded before the first write: a password that cannot be encoded ends
  // the run with the file as it was.
  std::string encoded;
  if (!deleting) {
    encoded = InputPasswordHeld() ? EncodeInputPassword() : EncodedPasswordOf(request);
    if (HasAccountControlByte(encoded))
      RuntimeError("the password library returned a control character", "", 0);
  }
  ApplyRequest(*store, request, encoded);
  Run.ResultMessage = ResultMessageOf(request);

  if (Run.TestRunSwitch)
    ReleaseAccountFile(store);
  else
    CloseAccountFile(store);
}
