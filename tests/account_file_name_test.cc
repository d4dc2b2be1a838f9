// The account file's name as every system resolves it: a bare name beside
// the executable, a name with a folder from the current directory.
#include "tests/account_file_name.h"

namespace {

TEST_F(AccountFileNameTest, TheAccountFileIsResolvedBesideTheExecutable) {
  MakeFolders();
  const std::string elsewhere = Path("elsewhere");
  const std::string data_users = "data" + Separator() + "users.ini";
  ExpectResolved({
      {"bare name beside the executable", "users.ini", elsewhere, 104, Path("users.ini")},
      {"bare name is not looked for in the current directory", "local.ini", elsewhere, 101,
       Path("local.ini")},
      {"relative name with a directory uses the current directory", data_users, Dir(), 104,
       data_users},
      {"relative name from elsewhere", data_users, elsewhere, 101, data_users},
      {"absolute name", Path(data_users), elsewhere, 104, Path(data_users)},
      {"a directory is no account file", "folder.ini", Dir(), 101, Path("folder.ini")},
      {"the default name", "", elsewhere, 101, Path("vellum.ini")},
  });
}

}  // namespace
