// What a call leaves on the stack once it has returned: the bytes its own
// frame and those of what it called held, for a test that looks for copies
// of a secret there.
#pragma once

#include <functional>
#include <string>

// Zeroes a stretch of the stack, runs call below a pad at its top, and
// returns the stretch as call left it, the pad left out. call and what it
// calls must use less than 240 KiB of stack.
std::string StackLeftBy(const std::function<void()>& call);
