// Whether the sudo caller named in the environment is believed.
#include "platform/linux/sudo_caller.h"

#include <charconv>

bool SudoCallerIsTrusted(unsigned real_user, unsigned effective_user, std::string_view sudo_uid) {
  if (real_user == 0) return true;
  if (real_user != effective_user || sudo_uid.empty()) return false;
  unsigned caller = 0;
  const char* end = sudo_uid.data() + sudo_uid.size();
  const auto [stop, error] = std::from_chars(sudo_uid.data(), end, caller);
  return error == std::errc() && stop == end && caller != real_user;
}
