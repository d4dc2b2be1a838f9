// The run-time error path for a failed call on Windows, with the reason the
// call left (GetLastError).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/runtime_error.h"
#include "platform/windows/owner_advice.h"

// Always inlined, so that the run-time error locates the caller, not this.
// A refusal of rights says whom to run as.
[[noreturn, gnu::always_inline]] inline void Fail(std::string_view what, const std::string& path) {
  const DWORD error = GetLastError();
  EndWithRuntimeError(what, path, static_cast<int>(error),
                      error == ERROR_ACCESS_DENIED ? RunAsOwnerAdvice(path) : std::string());
}
