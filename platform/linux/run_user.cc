// Who runs the tool, on POSIX: the real user's login name and the caller
// that sudo leaves in the environment.
#include "platform/run_user.h"

#include "platform/linux/sudo_caller.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

RunUser CurrentRunUser() {
  RunUser user;
  const uid_t real = getuid();
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(real, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    user.name = found->pw_name;
  else
    user.name.append("#").append(std::to_string(real));
  const char* sudo_user = std::getenv("SUDO_USER");
  const char* sudo_uid = std::getenv("SUDO_UID");
  if (sudo_user != nullptr && *sudo_user != '\0' &&
      SudoCallerIsTrusted(real, geteuid(), sudo_uid != nullptr ? sudo_uid : ""))
    user.sudo_caller = sudo_user;
  return user;
}
