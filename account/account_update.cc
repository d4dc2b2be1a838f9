// The account update: adds, changes or deletes account sections.
#include "account/account_update.h"

#include <string>
#include <utility>

#include "account/account_store.h"
#include "platform/password.h"
#include "platform/runtime_error.h"
#include "platform/secret_memory.h"
#include "platform/string_list.h"

// An empty password returns the empty string without calling EncodePassword, so an empty result
// means "no password" for ApplyRequest.
std::string EncodePasswordForStore(const char* password) {
  if (*password == '\0') return "";
  std::string encoded = EncodePassword(password);
  // The check runs on the library's output, not on the caller's password, because the output is
  // what gets stored. A flagged byte ends the process before anything is written.
  if (HasAccountControlByte(encoded))
    EndWithRuntimeError("the password library returned a control character", "", 0);
  return encoded;
}

bool ApplyRequest(AccountStore& store, const AccountRequest& request, const std::string& encoded) {
  // The section name is worked out once, so a delete, a read and a write all address the same
  // section.
  const std::string section = SectionOf(request);
  // A delete needs neither the existing lines nor the encoded password, and it is never refused.
  if (request.mode == AccountMode::kDelete) {
    DeleteSection(store, section);
    return true;
  }
  StringList existing;
  ReadSectionLines(store, section, existing);
  // RefusedAsExisting gets only whether the section read back has any entries. Nothing has been
  // written yet, so a refusal leaves the store unchanged.
  if (RefusedAsExisting(request, existing.EntryCount() > 0)) return false;
  std::vector<std::pair<std::string, std::string>> keys;
  for (AccountKey& key : KeysToWrite(request, encoded))
    keys.emplace_back(std::move(key.key), std::move(key.value));
  WriteKeys(store, section, keys);
  // Once written, each value's buffer goes to WipeSecret before the vector is freed.
  for (auto& key : keys) WipeSecret(key.second.data(), key.second.size());
  return true;
}

UpdateOutcome UpdateAccounts(const std::string& file_name,
                             const std::vector<AccountRequest>& requests,
                             const std::vector<std::string>& encoded, UpdateEnding ending) {
  // Both vectors are captured by reference and indexed by position, so encoded needs at least
  // requests.size() entries.
  return UpdateAccounts(
      file_name,
      {requests.size(), [&requests](std::size_t i) -> const AccountRequest& { return requests[i]; },
       [&encoded](std::size_t i) -> const std::string& { return encoded[i]; }},
      ending);
}

UpdateOutcome UpdateAccounts(const std::string& file_name, const UpdateRequests& requests,
                             UpdateEnding ending) {
  // A run that will not write makes nothing beside the file either.
  AccountStore* store = HoldAccountFileForUpdate(file_name, ending != UpdateEnding::kCommit);
  if (store == nullptr) return {UpdateResult::kAccountFileGone, 0};
  // Many accounts are found in one pass over the file.
  if (requests.count > 1)
    PrepareSections(*store, requests.count,
                    [&requests](std::size_t i) { return SectionOf(requests.request_at(i)); });
  // Each request runs on the store as the earlier ones left it. The first refusal rolls back every
  // change so far and reports that request's index.
  for (std::size_t i = 0; i < requests.count; ++i) {
    if (!ApplyRequest(*store, requests.request_at(i), requests.encoded_at(i))) {
      RollBackAccountFile(store);
      return {UpdateResult::kAccountExists, i};
    }
  }
  // Only kCommit writes. kTestRun checks the commit and then rolls back, and kRollBack drops every
  // change.
  switch (ending) {
    case UpdateEnding::kCommit:
      CommitAccountFile(store);
      break;
    case UpdateEnding::kTestRun:
      CheckCommitAndRollBack(store);
      break;
    case UpdateEnding::kRollBack:
      RollBackAccountFile(store);
      break;
  }
  return {};
}
