// Protecting a process that holds a password, on POSIX.
#include "platform/secret_memory.h"

#include <errno.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>

#include "platform/runtime_error.h"

void ProtectSecretsOfProcess() {
  // Not dumpable: no core on SIGQUIT or a crash, whatever core_pattern
  // says (a pipe to a crash reporter ignores the size limit), and ptrace
  // and /proc/PID/mem need the privileges of the superuser.
  if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
    EndWithRuntimeError("cannot keep the password out of core files:", "prctl", errno);
  const rlimit none{0, 0};
  if (setrlimit(RLIMIT_CORE, &none) != 0)
    EndWithRuntimeError("cannot keep the password out of core files:", "setrlimit", errno);
}

void ExcludeFromDumps(void* memory, std::size_t size) {
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0 || size == 0) return;
  const auto page_size = static_cast<std::uintptr_t>(page);
  const auto from = reinterpret_cast<std::uintptr_t>(memory) / page_size * page_size;
  const auto to = (reinterpret_cast<std::uintptr_t>(memory) + size + page_size - 1) / page_size *
                  page_size;
  // A kernel without MADV_DONTDUMP refuses: the process is not dumpable
  // anyway.
  madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTDUMP);
}

void WipeSecret(void* memory, std::size_t size) { explicit_bzero(memory, size); }
