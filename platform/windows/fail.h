// The run-time error path for a failed call on Windows, with the reason the
// call left (GetLastError).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/runtime_error.h"

// Always inlined, so that the run-time error locates the caller, not this.
[[noreturn, gnu::always_inline]] inline void Fail(std::string_view what, const std::string& path) {
  EndWithRuntimeError(what, path, static_cast<int>(GetLastError()));
}
