// Lists every account of an account file as CSV on standard output through
// the listing run's own table code (run/account_table.h), without the rest
// of the tool: the benchmark's measure of the listing alone.
//   list_driver FILE
#include <cstdio>
#include <string>
#include <vector>

#include "run/account_table.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) return 1;
  // The table reads the file from the start twice: the offset says where.
  const IniSource source = [file](std::uint64_t offset, char* buffer, std::size_t size) {
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return std::size_t{0};
    return std::fread(buffer, 1, size, file);
  };
  WriteAccountTable(source, {}, 256 * 1024, [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
  });
  std::fclose(file);
  return 0;
}
