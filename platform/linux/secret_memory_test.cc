// Keeping secrets out of core dumps on Linux: the kernel's own account of
// the process's mappings (/proc/self/smaps) shows the pages left out.
#include "platform/secret_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The VmFlags of the mapping that holds address, "" when none does.
std::string FlagsOfMappingAt(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    // A mapping's first line starts "start-end "; its fields "Name:".
    const std::string first = line.substr(0, line.find(' '));
    if (!first.empty() && first.back() != ':') {
      unsigned long start = 0;
      unsigned long end = 0;
      char dash = 0;
      std::istringstream range(first);
      inside = range >> std::hex >> start >> dash >> end && dash == '-' && start <= at &&
               at < end;
    } else if (inside && first == "VmFlags:") {
      return line.substr(8) + " ";
    }
  }
  return "";
}

// Three pages; the middle one is given, and only it is left out.
alignas(4096) unsigned char pages[3 * 4096];

TEST(ExcludeFromDumps, LeavesTheWholePagesOfTheMemoryOut) {
  for (unsigned char& byte : pages) byte = 1;
  ExcludeFromDumps(pages + 4096 + 100, 1000);
  EXPECT_NE(FlagsOfMappingAt(pages + 4096).find(" dd "), std::string::npos)
      << FlagsOfMappingAt(pages + 4096);
  EXPECT_NE(FlagsOfMappingAt(pages + 4096 + 4095).find(" dd "), std::string::npos);
  EXPECT_EQ(FlagsOfMappingAt(pages).find(" dd "), std::string::npos);
  EXPECT_EQ(FlagsOfMappingAt(pages + 2 * 4096).find(" dd "), std::string::npos);
}

}  // namespace
