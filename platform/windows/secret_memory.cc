// Protecting a process that holds a password, on Windows. The system writes
// no core file of its own accord (a crash dump needs a debugger or an
// administrator's error-reporting settings), and another process needs
// PROCESS_VM_READ, which the system grants to the same user: there is no
// call that takes it away from a running process. What the tool does there
// is to hold the password only in its static buffers and wipe it.
#include "platform/secret_memory.h"

#include <windows.h>

void ProtectSecretsOfProcess() {}

void ExcludeFromDumps(void*, std::size_t) {}

void WipeSecret(void* memory, std::size_t size) { SecureZeroMemory(memory, size); }
