// The names beside the account file; the same on every system.
#include "platform/account_file_names.h"

namespace {

// Shared by the name, the pattern and the parse, so that what one run writes the others recognize.
constexpr std::string_view kNewSuffix = ".tarvex-new.";

}  // namespace

std::string NewContentsName(std::string_view base, std::uint64_t process) {
  std::string name(base);
  return name.append(kNewSuffix).append(std::to_string(process));
}

std::string NewContentsPattern(std::string_view base) {
  std::string pattern(base);
  return pattern.append(kNewSuffix).append("*");
}

std::uint64_t NewContentsOwner(std::string_view base, std::string_view name) {
  // This is where the digits start: for base "vellum.ini" (10 bytes) and this 12-byte suffix, at
  // is 22.
  const std::size_t at = base.size() + kNewSuffix.size();
  // Requires one to ten digits after an exact base and suffix; ten digits stay below 10^10, so the
  // sum below cannot overflow.
  if (name.size() <= at || name.size() > at + 10 || name.substr(0, base.size()) != base ||
      name.substr(base.size(), kNewSuffix.size()) != kNewSuffix)
    return 0;
  std::uint64_t number = 0;
  for (std::size_t i = at; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    number = number * 10 + static_cast<std::uint64_t>(name[i] - '0');
  }
  return number;
}

std::vector<std::string> LeftoverNames(std::string_view base, const std::vector<std::string>& names,
                                       std::uint64_t own_process,
                                       const std::function<bool(std::uint64_t)>& running) {
  std::vector<std::string> leftovers;
  for (const std::string& name : names) {
    const std::uint64_t owner = NewContentsOwner(base, name);
    if (owner == 0) continue;
    // The own number is tested first, so running is never asked about it.
    if (owner == own_process || !running(owner)) leftovers.push_back(name);
  }
  return leftovers;
}
