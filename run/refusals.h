// The tool's own refusals: the one table of their exit statuses and the
// texts the error report and the help show for them.
#pragma once

#include <span>
#include <string_view>

// Exit statuses of the tool's own refusals, and of a run with no usable
// parameters.
inline constexpr int kExitUsage = 0;
inline constexpr int kExitNoAccountFile = 101;
inline constexpr int kExitNoUserName = 102;
inline constexpr int kExitUserExists = 103;
inline constexpr int kExitBadMode = 104;
inline constexpr int kExitBadCharacter = 105;
inline constexpr int kExitBadPassword = 106;
inline constexpr int kExitBadBatch = 107;
inline constexpr int kExitUserNotFound = 108;
inline constexpr int kExitPasswordMismatch = 109;

struct RefusalRow {
  int code;
  std::string_view message;  // the error report's text, also listed by the help
};

// Every refusal, in the order of its code.
std::span<const RefusalRow> RefusalTable();

// The error report's text of a refusal's code.
std::string_view RefusalMessage(int code);
