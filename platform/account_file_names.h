// The names beside the account file, and which of them a run removes; the
// same for every system's binding.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The name of the new contents a run of process number `process` writes
// for the file named base: base + ".tarvex-new." + the number.
std::string NewContentsName(std::string_view base, std::uint64_t process);

// A pattern of the system's folder search that matches every new-contents
// name of the file named base (and may match more: LeftoverNames sorts them
// out): base + ".tarvex-new." + "*".
std::string NewContentsPattern(std::string_view base);

// The process number in a new-contents name of the file named base; 0 when
// name is no such name.
std::uint64_t NewContentsOwner(std::string_view base, std::string_view name);

// The names, among a folder's, of the new contents that killed runs left
// for the file named base: those whose run no longer runs (running says,
// for a process number, whether a process of that number runs, as this
// user or another). A name with this process's own number was left by an
// earlier process of the same number. In the order of names.
std::vector<std::string> LeftoverNames(std::string_view base, const std::vector<std::string>& names,
                                       std::uint64_t own_process,
                                       const std::function<bool(std::uint64_t)>& running);
