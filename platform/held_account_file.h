// A handle of the account file while a system's store opens it (the one
// step the store's bindings share): let go of through UnlockAccountFile on
// every way out but release(), which hands it over. For the systems'
// account_file.cc only, after their AccountFileHandle is defined.
#pragma once

#include <memory>

#include "platform/account_file.h"

using HeldAccountFile = std::unique_ptr<AccountFileHandle, void (*)(AccountFileHandle*)>;

// A new handle for a run in this mode that waits up to wait_milliseconds.
template <typename Handle = AccountFileHandle>
HeldAccountFile NewHeldAccountFile(int wait_milliseconds, AccountFileLockMode mode) {
  Handle* const file = new Handle;
  file->wait_milliseconds = wait_milliseconds;
  file->mode = mode;
  return HeldAccountFile(file, UnlockAccountFile);
}
