// Many runs of add, change and delete, eight at a time, some logged, some
// quiet, against one account file: afterwards the file holds exactly the
// accounts a model of the same runs says, and the log one whole record per
// logged run. Each round of eight works on eight different users, so the
// model does not depend on the order the lock granted.
//
// The test command runs a short soak; a longer one:
//   TARVEX_SOAK_RUNS=20000 build/tests/tarvex_tool_tests --gtest_filter='ProofSoak*'
#include <crypt.h>
#include <iterator>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "tests/linux/proof_support.h"

namespace {

using Keys = std::map<std::string, std::string>;    // key -> value, as written
using Accounts = std::map<std::string, Keys>;       // section -> keys

const std::string kSeparator(78, '=');

// The sections of an account file and their keys. Fails the test on a line
// that is neither, or on a section or key found twice.
Accounts Parse(const std::string& text) {
  Accounts accounts;
  Keys* current = nullptr;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << "not ended by CR LF: " << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::string name = line.substr(1, line.size() - 2);
      EXPECT_EQ(accounts.count(name), 0u) << "section twice: " << name;
      current = &accounts[name];
      continue;
    }
    const std::size_t equals = line.find('=');
    if (current == nullptr || equals == std::string::npos) {
      ADD_FAILURE() << "stray line: " << line;
      continue;
    }
    const std::string key = line.substr(0, equals);
    EXPECT_EQ(current->count(key), 0u) << "key twice: " << key;
    (*current)[key] = line.substr(equals + 1);
  }
  return accounts;
}

// One run: its parameters and what the model expects of it.
struct SoakRun {
  std::string user;
  std::vector<std::string> args;
  bool logged = false;
  bool quiet = false;
  int status = 0;
  std::string message;   // the result line, or the error's log line
  std::string password;  // given in plain, to check the stored one against
};

class ProofSoakTest : public ProofTest {
 protected:
  void SetUp() override {
    ProofTest::SetUp();
    setenv("LC_ALL", "C", 1);  // log stamps in one known shape
  }

  // A run on user, chosen at random, and its effect on the model.
  SoakRun NextRun(std::mt19937& random, const std::string& user, Accounts& model) {
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const auto maybe = [&](int percent) { return static_cast<int>(pick(100)) < percent; };
    SoakRun run;
    run.user = user;
    const std::string section = "USER=" + user;
    const std::size_t kind = pick(10);  // 0-3 add, 4-7 change, 8-9 delete
    const char* mode = kind < 4 ? "-ma" : kind < 8 ? "-mc" : "-md";
    run.args = {mode, "-u" + user};
    run.logged = maybe(25);
    run.quiet = maybe(15);
    if (run.logged) run.args.push_back("-l");
    if (run.quiet) run.args.push_back("-q");

    const bool exists = model.count(section) != 0;
    if (kind >= 8) {
      model.erase(section);
      run.message = "User Delete Successful";
      return run;
    }
    if (kind < 4 && exists) {
      run.status = 103;
      run.message = "ERROR :103:User Already Exists";
      run.args.push_back("-gignored");  // nothing of it may be written
      return run;
    }
    run.message = kind < 4 ? "User Add Successful" : "User Change Successful";
    Keys& keys = model[section];
    const auto value = [&](const char* option, const char* key, std::string text) {
      run.args.push_back(option + text);
      keys[key] = text;
    };
    const auto yes_no = [&](const char* option, const char* key) {
      const std::string text = std::vector<std::string>{"yes", "no", "Y", "junk"}[pick(4)];
      run.args.push_back(option + text);
      keys[key] = (text[0] == 'y' || text[0] == 'Y') ? "YES" : "NO";
    };
    if (maybe(60)) value("-g", "Group", std::vector<std::string>{"staff", "guests", "admins"}[pick(3)]);
    if (maybe(20)) {
      run.password = "pw" + std::to_string(pick(1000));
      run.args.push_back("-p" + run.password);
      keys["Password"] = "";  // checked with the password library's hash
    }
    if (maybe(40)) value("-h", "Homedir", "/srv/files/" + user);
    if (maybe(40)) yes_no("-e", "Enable");
    if (maybe(20)) yes_no("-x", "HideHidden");
    if (maybe(20)) yes_no("-r", "RelPaths");
    if (maybe(20)) yes_no("-n", "AlwaysAllowLogin");
    if (maybe(20)) yes_no("-o", "OneLoginPerIP");
    if (maybe(20)) value("-f", "LoginMesFile", "/srv/motd" + std::to_string(pick(3)));
    for (std::size_t n = 1, count = pick(4); n <= count; ++n) {
      const std::string path = "/srv/" + user + "/d" + std::to_string(pick(9)) + ",rl";
      run.args.push_back("-a" + path);
      std::string upper = path;
      std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
      keys["access" + std::to_string(n)] = upper;
    }
    keys["tarvex"] = "1";
    return run;
  }
};

TEST_F(ProofSoakTest, ManyRunsSideBySideKeepEveryAccount) {
  const char* asked = getenv("TARVEX_SOAK_RUNS");
  const int rounds = std::max(1, (asked != nullptr ? atoi(asked) : 320) / 8);
  const int users = 300;

  // Half the users exist at the start.
  std::string text = "; the server's accounts\r\n[GLOBAL]\r\nVersion=1\r\n";
  Accounts model = {{"GLOBAL", {{"Version", "1"}}}};
  for (int i = 0; i < users; i += 2) {
    const std::string user = "u" + std::to_string(i);
    text += "[USER=" + user + "]\r\nGroup=staff\r\nEnable=YES\r\ntarvex=1\r\n";
    model["USER=" + user] = {{"Group", "staff"}, {"Enable", "YES"}, {"tarvex", "1"}};
  }
  WriteFile("vellum.ini", text);
  const std::vector<std::string> files_before = ListDir();

  std::mt19937 random(20261212);
  std::map<std::string, std::string> passwords;  // section -> the last password given
  std::vector<SoakRun> logged;
  for (int round = 0; round < rounds; ++round) {
    std::vector<int> ids(users);
    for (int i = 0; i < users; ++i) ids[static_cast<std::size_t>(i)] = i;
    std::shuffle(ids.begin(), ids.end(), random);
    std::vector<SoakRun> runs;
    std::vector<StartedTool> started;
    for (std::size_t k = 0; k < 8; ++k) {
      runs.push_back(NextRun(random, "u" + std::to_string(ids[k]), model));
      started.push_back(Start(runs.back().args));
    }
    for (std::size_t k = 0; k < 8; ++k) {
      const SoakRun& run = runs[k];
      SCOPED_TRACE("round " + std::to_string(round) + ": " + ::testing::PrintToString(run.args));
      const ToolResult result = Wait(started[k]);
      ASSERT_EQ(result.status, run.status) << result.out << result.err;
      if (run.status == 0) {
        EXPECT_EQ(result.out, run.quiet ? "" : run.message + "\r\n");
      }
      if (run.logged) logged.push_back(run);
      const std::string section = "USER=" + run.user;
      if (!run.password.empty()) passwords[section] = run.password;
      if (run.args[0] == "-md") passwords.erase(section);
    }
  }

  // The file: exactly the model's accounts, passwords checked by their hash.
  Accounts found = Parse(ReadFile("vellum.ini"));
  for (auto& [section, keys] : found) {
    auto password = keys.find("Password");
    if (password == keys.end()) continue;
    SCOPED_TRACE(section);
    ASSERT_EQ(passwords.count(section), 1u);
    EXPECT_STREQ(crypt(passwords[section].c_str(), password->second.c_str()), password->second.c_str());
    password->second = "";
  }
  EXPECT_EQ(found, model);
  EXPECT_EQ(ListDir().size(), files_before.size() + 1 + !logged.empty());  // the lock, the log

  // The log: one whole record per logged run, in some order.
  std::vector<std::vector<std::string>> records;
  std::istringstream log(Exists("tarvex.log") ? ReadFile("tarvex.log") : "");
  for (std::string line; std::getline(log, line);) {
    ASSERT_TRUE(!line.empty() && line.back() == '\r');
    line.pop_back();
    if (line == kSeparator) {
      records.emplace_back();
      continue;
    }
    ASSERT_FALSE(records.empty()) << "a line before the first record: " << line;
    // Stamped lines: the date and time, ": ", the text; the command line has
    // no ": " after its stamp.
    const std::size_t colon = line.find(": ");
    const std::size_t path = line.find(Tool());
    records.back().push_back(path != std::string::npos && (colon == std::string::npos || path < colon)
                                 ? line.substr(path)
                                 : colon == std::string::npos ? line : line.substr(colon + 2));
  }
  ASSERT_EQ(records.size(), logged.size());
  std::multiset<std::vector<std::string>> expected, actual(records.begin(), records.end());
  for (const SoakRun& run : logged) {
    std::string command = Tool() + " ";
    // Passwords are masked in the log.
    for (const std::string& arg : run.args) command += (arg.compare(0, 2, "-p") == 0 ? "-p********" : arg) + " ";
    std::vector<std::string> record = {"Program executed.", command, "INI File Found :" + Path("vellum.ini")};
    if (run.status == 0) {
      record.push_back(run.message + " (" + run.user + ")");
    } else if (!run.quiet) {
      record.insert(record.end(), {run.message, "  USER  :" + run.user, "  PASS  :", "  GROUP :ignored",
                                   "  MODE  :a", "  INI   :" + Path("vellum.ini")});
    }
    expected.insert(record);
  }
  std::vector<std::vector<std::string>> unexpected, missing;
  std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(), std::back_inserter(unexpected));
  std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(), std::back_inserter(missing));
  EXPECT_TRUE(unexpected.empty() && missing.empty())
      << "records no run explains: " << ::testing::PrintToString(unexpected)
      << "\nrecords missing: " << ::testing::PrintToString(missing);
}

}  // namespace
