// The account update: not built yet.
#include "account/account_update.h"

#include "platform/runtime_error.h"

void UpdateAccount(const std::string& mode) {
  RuntimeError("account update not built: mode", mode, 0);
}
