// The account file's lock and opening against what other users and careless
// administrators do: a lock file removed while held, a file replaced while a
// run waits, links the system refuses to follow.
#include "platform/account_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/linux/protected_symlinks.h"
#include "tests/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class AccountFileHostileTest : public ScratchDirTest {
 protected:
  // The whole file as the handle reads it.
  static std::string ReadAll(AccountFileHandle& file) {
    std::string text;
    char buffer[256];
    while (const std::size_t got = ReadAccountFile(file, text.size(), buffer, sizeof buffer))
      text.append(buffer, got);
    return text;
  }
};

TEST_F(AccountFileHostileTest, ARemovedLockFileLetsNoSecondRunIn) {
  const std::string name = Path("vellum.ini");
  WriteFile("vellum.ini", "[USER=a]\r\n");
  AccountFileHandle* first = LockAccountFile(name, 0);
  // Removed as "stale" while the first run holds it.
  ASSERT_EQ(unlink((name + ".lock").c_str()), 0);
  std::atomic<bool> second_locked = false;
  std::thread second([&] {
    AccountFileHandle* file = LockAccountFile(name, 10 * 1000);
    second_locked = true;
    UnlockAccountFile(file);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(second_locked) << "two runs held the account file at once";
  UnlockAccountFile(first);
  second.join();
  EXPECT_TRUE(second_locked);
}

// The run that held the lock committed while this one waited: this one
// reads what that run wrote, not the file it first opened.
TEST_F(AccountFileHostileTest, AFileReplacedWhileARunWaitsIsOpenedAgain) {
  const std::string name = Path("vellum.ini");
  WriteFile("vellum.ini", "old\r\n");
  const int held = open((name + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::string read;
  std::thread waiting([&] {
    AccountFileHandle* file = LockAccountFile(name, 10 * 1000);
    read = ReadAll(*file);
    UnlockAccountFile(file);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  WriteFile("vellum.ini.next", "new\r\n");
  ASSERT_EQ(rename(Path("vellum.ini.next").c_str(), name.c_str()), 0);
  close(held);
  waiting.join();
  EXPECT_EQ(read, "new\r\n");
}

// A link the system itself will not follow (here on a file system mounted
// "nosymfollow") is not followed by the tool either: it opens the name as
// given, so the system's link protections apply. Nothing is made beside
// the link's target.
TEST_F(AccountFileHostileTest, ALinkTheSystemWillNotFollowIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a file system needs the superuser";
  const std::string mounted = Path("nosym");
  fs::create_directory(mounted);
  if (mount("tmpfs", mounted.c_str(), "tmpfs", MS_NOSYMFOLLOW, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs with nosymfollow here: " << std::strerror(errno);
  struct Unmount {
    const std::string& at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{mounted};
  WriteFile("victim.ini", "[USER=root]\r\n");
  ASSERT_EQ(symlink(Path("victim.ini").c_str(), (mounted + "/vellum.ini").c_str()), 0);

  EXPECT_EXIT(LockAccountFile(mounted + "/vellum.ini", 0), ::testing::ExitedWithCode(217),
              "tarvex: cannot open " + mounted + "/vellum.ini: Too many levels of symbolic links");
  EXPECT_EQ(ReadFile("victim.ini"), "[USER=root]\r\n");
  EXPECT_FALSE(fs::exists(Path("victim.ini.lock")));
}

// In a folder that everyone may write and that keeps each user's names to
// that user (sticky), a link another user planted is not followed by the
// superuser when fs.protected_symlinks is on.
TEST_F(AccountFileHostileTest, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "planting another user's link needs the superuser";
  const ProtectedSymlinks protection;
  if (!protection.On())
    GTEST_SKIP() << "fs.protected_symlinks cannot be turned on here: the system follows such links";
  const std::string shared = Path("shared");
  fs::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  WriteFile("victim.ini", "[USER=root]\r\n");
  ASSERT_EQ(symlink(Path("victim.ini").c_str(), (shared + "/vellum.ini").c_str()), 0);
  ASSERT_EQ(lchown((shared + "/vellum.ini").c_str(), 65534, 65534), 0);

  EXPECT_EXIT(LockAccountFile(shared + "/vellum.ini", 0), ::testing::ExitedWithCode(217),
              "tarvex: cannot open " + shared + "/vellum.ini: Permission denied");
  EXPECT_EQ(ReadFile("victim.ini"), "[USER=root]\r\n");
  EXPECT_FALSE(fs::exists(Path("victim.ini.lock")));
}

// A link to nothing, or a name that stands for nothing, is a missing file:
// the tool is told so, and nothing is made, neither where the link points
// nor beside it.
TEST_F(AccountFileHostileTest, ALinkToNothingIsAMissingFileAndNothingIsMade) {
  fs::create_directory(Path("elsewhere"));
  struct {
    const char* label;
    std::string target;
  } const cases[] = {
      {"a link to a missing file", Path("elsewhere/vellum.ini")},
      {"a link to a file in a missing folder", Path("elsewhere/gone/vellum.ini")},
      {"a chain of links to nothing", Path("chain.ini")},
  };
  ASSERT_EQ(symlink(Path("elsewhere/next.ini").c_str(), Path("chain.ini").c_str()), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(Path("vellum.ini"));
    ASSERT_EQ(symlink(c.target.c_str(), Path("vellum.ini").c_str()), 0);
    EXPECT_EQ(LockAccountFile(Path("vellum.ini"), 0), nullptr);
    EXPECT_EQ(ListDir("elsewhere"), std::vector<std::string>{});
    EXPECT_EQ(ListDir(), (std::vector<std::string>{"chain.ini", "elsewhere", "vellum.ini"}));
  }
}

}  // namespace
