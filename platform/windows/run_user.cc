// Who runs the tool, on Windows: the user name of the process's account.
#include "platform/run_user.h"

#include <windows.h>

RunUser CurrentRunUser() {
  RunUser user;
  // UNLEN + 1: the longest name the system gives, and its NUL.
  char name[257];
  DWORD size = sizeof name;
  if (GetUserNameA(name, &size) && size > 0) user.name.assign(name, size - 1);
  return user;
}
