// The run-time error path and process end on POSIX.
#include "platform/runtime_error.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cstdint>

#include "platform/linux/system_calls.h"
#include "platform/linux/write_all.h"
#include "platform/runtime_report.h"

namespace {

void RemoveTemporaryFile() {
  const std::string file = TakeTemporaryFile();
  if (!file.empty()) system_calls.unlink(file.c_str());
}

// The failing call's place in the executable: its offset from the image's
// load address, so that the same failure always prints the same digits.
std::uint32_t LocateInImage(const void* address) {
  Dl_info info;
  std::uintptr_t base = 0;
  if (dladdr(address, &info) != 0 && info.dli_fbase != nullptr)
    base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - base);
}

}  // namespace

[[gnu::noinline]] void RuntimeError(std::string_view what, std::string_view file,
                                    int error_number) {
  const std::uint32_t location = LocateInImage(__builtin_return_address(0));
  const std::string system_reason = error_number != 0 ? strerror(error_number) : "";
  const std::string reason = RuntimeErrorReason(what, file, system_reason);
  RemoveTemporaryFile();
  // Nothing more can be done when these fail too.
  WriteAllToDescriptor(STDOUT_FILENO, RuntimeErrorLine(location));
  WriteAllToDescriptor(STDERR_FILENO, reason);
  LogRuntimeError(location, what, file, system_reason);
  system_calls.exit(kRuntimeErrorStatus);
  abort();  // a replacement of the ending that returned
}

void EndProcess(int status) {
  RemoveTemporaryFile();
  system_calls.exit(status);
  abort();
}
