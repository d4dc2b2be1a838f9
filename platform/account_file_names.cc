// The names beside the account file; the same on every system.
#include "platform/account_file_names.h"

namespace {

constexpr std::string_view kNewSuffix = ".tarvex-new";

}  // namespace

std::string NewContentsName(std::string_view base, std::uint64_t process) {
  std::string name(base);
  return name.append(kNewSuffix).append(".").append(std::to_string(process));
}

long long NewContentsOwner(std::string_view base, std::string_view name) {
  if (name.size() < base.size() + kNewSuffix.size() || name.substr(0, base.size()) != base ||
      name.substr(base.size(), kNewSuffix.size()) != kNewSuffix)
    return 0;
  const std::size_t at = base.size() + kNewSuffix.size();
  if (name.size() == at) return -1;
  if (name[at] != '.' || name.size() == at + 1 || name.size() > at + 11) return 0;
  long long number = 0;
  for (std::size_t i = at + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}
