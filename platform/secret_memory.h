// Keeping a process that holds a password from giving it away: no core
// file, no reading of its memory by other processes of the same user, and
// the buffers that hold it left out of any dump.
#pragma once

#include <cstddef>

// Makes the process unable to dump core and closed to other processes of
// the same user (on Linux: not dumpable, which also keeps debuggers and
// /proc/PID/mem out, and a core size limit of 0). It covers the whole
// process, copies made before included; call it as early as possible, and
// before a password is read. Ends the process through the run-time error
// path when the system refuses.
void ProtectSecretsOfProcess();

// Leaves the whole pages that hold memory out of any core dump the system
// might still write. Best effort: a system without such a means does
// nothing.
void ExcludeFromDumps(void* memory, std::size_t size);

// Sets size bytes at memory to 0 in a way the compiler cannot leave out, for
// memory that held a password.
void WipeSecret(void* memory, std::size_t size);
