// Who besides a file's owner an access control list lets read the file.
#include "platform/windows/access_list.h"

#include <vector>

namespace {

// The rights that let a holder read a file's contents.
constexpr ACCESS_MASK kReadRights = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL;

// Holders that read every file anyway, or stand for the owner.
bool CountsAsOwner(PSID holder, const SID* owner) {
  if (owner != nullptr && EqualSid(holder, const_cast<SID*>(owner))) return true;
  for (const WELL_KNOWN_SID_TYPE kind : {WinLocalSystemSid, WinBuiltinAdministratorsSid,
                                         WinCreatorOwnerSid, WinCreatorOwnerRightsSid})
    if (IsWellKnownSid(holder, kind)) return true;
  return false;
}

}  // namespace

bool AccessListLetsOthersRead(const ACL* list, const SID* owner) {
  if (list == nullptr) return true;
  // Holders denied reading by an entry seen so far.
  std::vector<PSID> denied;
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(const_cast<ACL*>(list), i, &entry)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    // Passed on to what a folder holds; says nothing of the file itself.
    if ((header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE)
      continue;
    // Allowed and denied entries share their layout.
    const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    if ((ace->Mask & kReadRights) == 0) continue;
    PSID holder = const_cast<DWORD*>(&ace->SidStart);
    if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
      denied.push_back(holder);
      continue;
    }
    if (CountsAsOwner(holder, owner)) continue;
    bool was_denied = false;
    for (PSID other : denied) was_denied = was_denied || EqualSid(holder, other);
    if (!was_denied) return true;
  }
  return false;
}
