// The account update: adds, changes or deletes account sections.
#include "account/account_update.h"

#include <functional>
#include <string>

#include "account/account_store.h"
#include "platform/password.h"
#include "platform/password_input.h"
#include "platform/runtime_error.h"
#include "platform/string_list.h"

namespace {

// The library's text, ended with the run-time error path when it cannot be
// stored on one line of the account file.
std::string Storable(std::string encoded) {
  if (HasAccountControlByte(encoded))
    EndWithRuntimeError("the password library returned a control character", "", 0);
  return encoded;
}

}  // namespace

std::string EncodedPasswordOf(const AccountRequest& request) {
  const std::string password = PasswordOf(request);
  return Storable(password.empty() ? std::string() : EncodePassword(password.c_str()));
}

bool ApplyRequest(AccountStore& store, const AccountRequest& request,
                  const std::function<std::string()>& encode) {
  const std::string section = SectionOf(request);
  if (request.mode == AccountMode::kDelete) {
    DeleteSection(store, section);
    return true;
  }
  StringList existing;
  ReadSectionLines(store, section, existing);
  if (RefusedAsExisting(request, existing.EntryCount() > 0)) return false;
  // Encoded before the first write: a password that cannot be encoded ends
  // the run with the file as it was.
  std::string encoded = encode();
  for (const AccountKey& key : KeysToWrite(request, encoded))
    WriteKey(store, section, key.key, key.value);
  WipeSecret(encoded.data(), encoded.size());
  return true;
}

AccountUpdateResult UpdateAccount(const AccountRequest& request, const std::string& file_name,
                                  bool test_run, std::string (*encode_held_password)()) {
  AccountStore* store = OpenAccountFile(file_name, test_run);
  if (store == nullptr) return AccountUpdateResult::kAccountFileGone;

  const bool applied = ApplyRequest(*store, request, [&] {
    return encode_held_password != nullptr ? Storable(encode_held_password())
                                           : EncodedPasswordOf(request);
  });
  if (!applied) {
    ReleaseAccountFile(store);
    return AccountUpdateResult::kAccountExists;
  }
  if (test_run)
    CheckAndReleaseAccountFile(store);
  else
    CloseAccountFile(store);
  return AccountUpdateResult::kDone;
}
