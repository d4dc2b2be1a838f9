// Which file a run takes for its account file: the "-i" value or the
// default name, resolved as the tool resolves it, seen in the error block
// of a run refused after the existence test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tool_fixture.h"

struct AccountFileNameCase {
  const char* label;
  std::string name;   // the -i value; none when empty
  std::string cwd;
  int status;         // 104: found (bad mode); 101: not found
  std::string shown;  // the resolved path in the error block
};

class AccountFileNameTest : public ToolTest {
 protected:
  // The system's separator, for names with a folder in them.
  static std::string Separator() {
    return std::string(1, static_cast<char>(std::filesystem::path::preferred_separator));
  }

  // The folders the cases name: "elsewhere" (holding "local.ini"), "data"
  // (holding "users.ini"), a folder named "folder.ini", and "users.ini"
  // beside the tool.
  void MakeFolders() const {
    std::filesystem::create_directory(Path("elsewhere"));
    std::filesystem::create_directory(Path("data"));
    std::filesystem::create_directory(Path("folder.ini"));
    WriteFile("users.ini", "");
    WriteFile("elsewhere" + Separator() + "local.ini", "");
    WriteFile("data" + Separator() + "users.ini", "");
  }

  // Runs "-mz", with "-i" and the case's name when it has one, from the
  // case's folder.
  void ExpectResolved(const std::vector<AccountFileNameCase>& cases) const {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.label);
      std::vector<std::string> args = {"-mz"};
      if (!c.name.empty()) args.push_back("-i" + c.name);
      const ToolResult result = RunTarvex(args, c.cwd);
      EXPECT_EQ(result.status, c.status);
      const std::string message = c.status == 101 ? "INI File Not Found"
                                                  : "Bad Mode Parameter - Mode not supported.";
      EXPECT_EQ(result.out, RefusalOutput(c.status, message, "", "", "", "z", c.shown));
    }
  }
};
