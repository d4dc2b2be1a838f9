// The password library's optional export on Linux: dlsym on the library the
// loader already holds under the name the tool was linked with.
#include "platform/password_library.h"

#include <dlfcn.h>
#include <link.h>

PasswordVerifier FindPasswordVerifier() {
  // RTLD_NOLOAD: a library of that name that the process has not loaded
  // (none beside the tool) is never loaded now.
  void* library = dlopen("libpasswd.so", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  PasswordVerifier found = nullptr;
  void* symbol = dlsym(library, "VerifyPassword");
  // dlsym also searches the libraries this one loaded: only a definition in
  // the library itself is its export.
  link_map* library_map = nullptr;
  link_map* symbol_map = nullptr;
  Dl_info info;
  if (symbol != nullptr && dlinfo(library, RTLD_DI_LINKMAP, &library_map) == 0 &&
      dladdr1(symbol, &info, reinterpret_cast<void**>(&symbol_map), RTLD_DL_LINKMAP) != 0 &&
      symbol_map == library_map)
    found = reinterpret_cast<PasswordVerifier>(symbol);
  // The tool's own reference keeps the library loaded after this one goes.
  dlclose(library);
  return found;
}
