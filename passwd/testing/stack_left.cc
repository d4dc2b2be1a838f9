// What a call leaves on the stack.
#include "passwd/testing/stack_left.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kStretch = 256 * 1024;
constexpr std::size_t kPad = 16 * 1024;

// Where the stretch starts; kept outside the stack so that no later frame
// needs the zeroing frame's address.
volatile std::uintptr_t stretch_start = 0;

// Both run from the same frame, so the stretch and the pad start at the same
// place: the stretch below it, then the frames of call below the pad.
[[gnu::noinline]] void ZeroStretch() {
  unsigned char stretch[kStretch];
  volatile unsigned char* bytes = stretch;
  for (std::size_t i = 0; i < kStretch; ++i) bytes[i] = 0;
  stretch_start = reinterpret_cast<std::uintptr_t>(stretch);
}

[[gnu::noinline]] void CallBelowPad(const std::function<void()>& call) {
  volatile unsigned char pad[kPad];
  pad[0] = 0;
  call();
  pad[kPad - 1] = pad[0];
}

// Reads frames that have returned, on purpose.
[[gnu::noinline, gnu::no_sanitize_address]] std::string ReadStretch() {
  std::string left(kStretch - kPad, '\0');
  const volatile unsigned char* bytes = reinterpret_cast<const unsigned char*>(stretch_start);
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = static_cast<char>(bytes[i]);
  return left;
}

}  // namespace

std::string StackLeftBy(const std::function<void()>& call) {
  ZeroStretch();
  CallBelowPad(call);
  return ReadStretch();
}
