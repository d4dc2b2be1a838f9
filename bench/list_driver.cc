// Lists every account of an account file as CSV on standard output, the way
// a listing reads it (64 KiB at a time) and writes it: the benchmark's
// stand-in for a listing run.
//   list_driver FILE
#include <cstdio>
#include <string>
#include <vector>

#include "account/account_listing.h"
#include "platform/ascii_case.h"
#include "run/csv_text.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) return 1;
  // The listing reads the file once, in order: the offset is where the
  // stream stands.
  const IniSource source = [file](std::uint64_t, char* buffer, std::size_t size) {
    return std::fread(buffer, 1, size, file);
  };
  static const std::vector<std::string> kColumns = {
      "User", "Group", "Homedir", "Enable", "HideHidden", "RelPaths", "AlwaysAllowLogin",
      "OneLoginPerIP", "LoginMesFile", "access1", "access2"};
  std::string out;
  AppendCsvRow(out, kColumns);
  std::vector<std::string> row(kColumns.size());
  ListAccounts(source, 64 * 1024, [&](std::string_view user, const std::vector<ListedKey>& keys) {
    row[0] = user;
    for (std::size_t i = 1; i < kColumns.size(); ++i) row[i].clear();
    for (const ListedKey& key : keys) {
      for (std::size_t i = 1; i < kColumns.size(); ++i)
        if (EqualsIgnoringAsciiCase(key.name, kColumns[i])) row[i] = key.value;
    }
    AppendCsvRow(out, row);
    if (out.size() >= 64 * 1024) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
    return true;
  });
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fclose(file);
  return 0;
}
