// The names beside the account file, for every system's binding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The name of the new contents a run of process number `process` writes
// for the file named base: base + ".tarvex-new." + the number.
std::string NewContentsName(std::string_view base, std::uint64_t process);

// The process number in a new-contents name of the file named base; 0 when
// name is no such name, -1 for the bare base + ".tarvex-new" an earlier
// version left.
long long NewContentsOwner(std::string_view base, std::string_view name);
