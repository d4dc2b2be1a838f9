// Two users at one account file in a folder they share (the file's owner,
// and a member of the file's group who may read it but not replace it): a
// run of the member that is refused leaves nothing behind that could stop
// the owner, and a lock file that the owner cannot open (as a refused run
// used to leave) is taken over where the folder lets the owner replace it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/tool_fixture.h"

namespace {

namespace fs = std::filesystem;

// Users without names: sudo would take them as "#1500".
constexpr uid_t kOwner = 1500;
constexpr uid_t kMember = 1501;
constexpr gid_t kShared = 1600;

class TwoUsersTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    if (!IsRoot()) GTEST_SKIP() << "changing to other users needs the superuser";
    // The tool's folder opened to both.
    fs::permissions(Dir(), fs::perms(0755));
    // The owner's folder, which the group may write; what is made in it
    // gets its group. The owner is not in that group.
    fs::create_directory(Path("shared"));
    ASSERT_EQ(chown(Path("shared").c_str(), kOwner, kShared), 0);
    ASSERT_EQ(chmod(Path("shared").c_str(), 02775), 0);
    WriteFile("shared/vellum.ini", kOld);
    ASSERT_EQ(chown(Path("shared/vellum.ini").c_str(), kOwner, kShared), 0);
    ASSERT_EQ(chmod(Path("shared/vellum.ini").c_str(), 0640), 0);
  }

  ToolResult RunAs(uid_t user, gid_t group, const std::string& groups,
                   const std::vector<std::string>& args) const {
    StartOptions options;
    options.prefix = {"setpriv", "--reuid=" + std::to_string(user),
                      "--regid=" + std::to_string(group)};
    if (groups.empty())
      options.prefix.push_back("--clear-groups");
    else
      options.prefix.push_back("--groups=" + groups);
    return RunTarvex(args, options);
  }
  ToolResult RunAsOwner(const std::vector<std::string>& args) const {
    return RunAs(kOwner, kOwner, "", args);
  }
  ToolResult RunAsMember(const std::vector<std::string>& args) const {
    return RunAs(kMember, kMember, std::to_string(kShared), args);
  }

  static constexpr char kOld[] = "[USER=a]\r\nGroup=x\r\n";
};

TEST_F(TwoUsersTest, ARefusedRunOfTheMemberLeavesNothingBehind) {
  const ToolResult member = RunAsMember({"-mc", "-ua", "-gy", "-ishared/vellum.ini"});
  EXPECT_EQ(member.status, 217);
  EXPECT_EQ(member.err, "tarvex: cannot write " + Path("shared/vellum.ini") +
                            ": Permission denied\n"
                            "tarvex: run as root or as the file's owner, e.g. with sudo -u #1500\n");
  EXPECT_EQ(ListDir("shared"), std::vector<std::string>{"vellum.ini"});

  const ToolResult owner = RunAsOwner({"-mc", "-ua", "-gy", "-ishared/vellum.ini"});
  EXPECT_EQ(owner.status, 0) << owner.err;
  EXPECT_EQ(ReadFile("shared/vellum.ini"), "[USER=a]\r\nGroup=y\r\ntarvex=1\r\n");
}

TEST_F(TwoUsersTest, ALockFileTheOwnerCannotOpenIsTakenOver) {
  // As a refused run of the member used to leave it.
  WriteFile("shared/vellum.ini.lock", "");
  ASSERT_EQ(chown(Path("shared/vellum.ini.lock").c_str(), kMember, kShared), 0);
  ASSERT_EQ(chmod(Path("shared/vellum.ini.lock").c_str(), 0640), 0);

  const ToolResult owner = RunAsOwner({"-mc", "-ua", "-gy", "-ishared/vellum.ini"});
  EXPECT_EQ(owner.status, 0) << owner.err;
  EXPECT_EQ(ReadFile("shared/vellum.ini"), "[USER=a]\r\nGroup=y\r\ntarvex=1\r\n");
  struct stat lock;
  ASSERT_EQ(stat(Path("shared/vellum.ini.lock").c_str(), &lock), 0);
  EXPECT_EQ(lock.st_uid, kOwner);
  EXPECT_EQ(ListDir("shared"), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));

  // A test run of the member neither takes it over nor makes anything.
  ASSERT_EQ(chown(Path("shared/vellum.ini.lock").c_str(), kOwner, kOwner), 0);
  ASSERT_EQ(chmod(Path("shared/vellum.ini.lock").c_str(), 0600), 0);
  const ToolResult member = RunAsMember({"-t", "-mc", "-ua", "-gz", "-ishared/vellum.ini"});
  EXPECT_EQ(member.status, 217);
  EXPECT_EQ(member.err, "tarvex: cannot open the lock " + Path("shared/vellum.ini.lock") +
                            ": Permission denied\n"
                            "tarvex: run as root or as the owner of " +
                            Path("shared/vellum.ini.lock") + ", e.g. with sudo -u #1500\n");
  EXPECT_EQ(ListDir("shared"), (std::vector<std::string>{"vellum.ini", "vellum.ini.lock"}));
}

// Every refusal for lack of rights says whom to run as: the owner of what
// stands in the way. Standard output and the status are the run-time
// error's.
TEST_F(TwoUsersTest, ARefusalForLackOfRightsSaysWhomToRunAs) {
  const struct {
    const char* label;
    std::vector<std::string> args;
    std::function<void()> make;
    std::string err;
  } cases[] = {
      {"a folder the member may not enter",
       {"-mc", "-ua", "-gy", "-ishared/vellum.ini"},
       [&] { ASSERT_EQ(chmod(Path("shared").c_str(), 0700), 0); },
       "tarvex: cannot examine shared/vellum.ini: Permission denied\n"
       "tarvex: run as root or as the owner of shared, e.g. with sudo -u #1500\n"},
      {"a log of the owner's",
       {"-l", "-mc", "-ua", "-gy", "-ishared/vellum.ini"},
       [&] {
         WriteFile("tarvex.log", "");
         ASSERT_EQ(chown(Path("tarvex.log").c_str(), kOwner, kOwner), 0);
         ASSERT_EQ(chmod(Path("tarvex.log").c_str(), 0600), 0);
       },
       "tarvex: cannot open " + Path("tarvex.log") + ": Permission denied\n"
       "tarvex: run as root or as the owner of " + Path("tarvex.log") +
           ", e.g. with sudo -u #1500\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(chmod(Path("shared").c_str(), 02775), 0);
    c.make();
    const ToolResult member = RunAsMember(c.args);
    EXPECT_EQ(member.status, 217);
    EXPECT_EQ(member.out.substr(0, 21), "Runtime error 217 at ");
    EXPECT_EQ(member.err, c.err);
  }
}

}  // namespace
