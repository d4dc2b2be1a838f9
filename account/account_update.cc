// The account update: adds, changes or deletes account sections.
#include "account/account_update.h"

#include <string>

#include "account/account_store.h"
#include "platform/password.h"
#include "platform/runtime_error.h"
#include "platform/string_list.h"

std::string EncodedPasswordOf(const AccountRequest& request) {
  const std::string password = PasswordOf(request);
  const std::string encoded = password.empty() ? std::string() : EncodePassword(password.c_str());
  if (HasAccountControlByte(encoded))
    EndWithRuntimeError("the password library returned a control character", "", 0);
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

AccountUpdateResult UpdateAccount(const AccountRequest& request, const std::string& file_name,
                                  bool test_run, std::string (*encode_held_password)()) {
  AccountStore* store = OpenAccountFile(file_name);
  if (store == nullptr) return AccountUpdateResult::kAccountFileGone;

  const bool deleting = request.mode == AccountMode::kDelete;
  if (!deleting) {
    StringList existing;
    ReadSectionLines(*store, SectionOf(request), existing);
    if (RefusedAsExisting(request, existing.EntryCount() > 0)) {
      ReleaseAccountFile(store);
      return AccountUpdateResult::kAccountExists;
    }
  }
  // Encoded before the first write: a password that cannot be encoded ends
  // the run with the file as it was.
  std::string encoded;
  if (!deleting) {
    encoded = encode_held_password != nullptr ? encode_held_password()
                                              : EncodedPasswordOf(request);
    if (HasAccountControlByte(encoded))
      EndWithRuntimeError("the password library returned a control character", "", 0);
  }
  ApplyRequest(*store, request, encoded);

  if (test_run)
    ReleaseAccountFile(store);
  else
    CloseAccountFile(store);
  return AccountUpdateResult::kDone;
}
