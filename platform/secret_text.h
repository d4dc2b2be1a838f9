// Text that may hold passwords, grown without leaving copies behind.
#pragma once

#include <string>
#include <string_view>

// Appends more to bytes. When bytes must grow, its contents move to memory
// twice as large and the memory outgrown is wiped before it is given back,
// so that no copy of the text is left in freed memory.
void AppendWithoutCopiesLeft(std::string& bytes, std::string_view more);

// Zeroes 16 KiB of the stack below the caller's frame. Calls that had a
// password in their registers can leave those registers saved there (the
// system's loader binding a function on its first call saves every vector
// register, a signal): call it once they have returned.
void WipeStackBelow();
