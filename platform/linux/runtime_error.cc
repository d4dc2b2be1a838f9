// What the run-time error path asks of POSIX: locating the failure in the
// image, the system's error texts, writing and ending.
#include <dlfcn.h>
#include <string.h>
#include <unistd.h>

#include <cstdint>

#include "platform/linux/system_calls.h"
#include "platform/runtime_report.h"

std::uint32_t LocateInImage(const void* address) {
  Dl_info info;
  std::uintptr_t base = 0;
  if (dladdr(address, &info) != 0 && info.dli_fbase != nullptr)
    base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - base);
}

std::string SystemErrorText(int error_number) { return strerror(error_number); }

void RemoveFileQuietly(const std::string& path) { system_calls.unlink(path.c_str()); }

void EndProcessNow(int status) { system_calls.exit(status); }
