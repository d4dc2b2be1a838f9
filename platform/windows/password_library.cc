// The password library's optional export on Windows: GetProcAddress on the
// PASSWD.DLL the process imported when it started.
#include "platform/password_library.h"

#include <windows.h>

PasswordVerifier FindPasswordVerifier() {
  // GetModuleHandleA finds a loaded module only, and takes no reference.
  HMODULE library = GetModuleHandleA("PASSWD.DLL");
  if (library == nullptr) return nullptr;
  // GetProcAddress looks at the module's own export table alone.
  return reinterpret_cast<PasswordVerifier>(
      reinterpret_cast<void*>(GetProcAddress(library, "VerifyPassword")));
}
