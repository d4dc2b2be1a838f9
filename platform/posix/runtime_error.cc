// The run-time error path and process end on POSIX.
#include "platform/runtime_error.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cstdint>

#include "platform/posix/write_all.h"

namespace {

std::string temporary_file;

void RemoveTemporaryFile() {
  if (temporary_file.empty()) return;
  unlink(temporary_file.c_str());
  temporary_file.clear();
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
  std::string reason = "tarvex: ";
  reason.append(what);
  if (!file.empty()) reason.append(" ").append(file);
  if (error_number != 0) reason.append(": ").append(strerror(error_number));
  reason.append("\n");
  RemoveTemporaryFile();

  char line[64];
  snprintf(line, sizeof line, "Runtime error %3d at %08X\r\n", kRuntimeErrorStatus,
           static_cast<unsigned>(location));
  // Nothing more can be done when these fail too.
  WriteAllToDescriptor(STDOUT_FILENO, line);
  WriteAllToDescriptor(STDERR_FILENO, reason);
  exit(kRuntimeErrorStatus);
}

void RegisterTemporaryFile(const std::string& path) { temporary_file = path; }

void ForgetTemporaryFile() { temporary_file.clear(); }

void EndProcess(int status) {
  RemoveTemporaryFile();
  exit(status);
}
