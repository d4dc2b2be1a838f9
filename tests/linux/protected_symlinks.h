// Turns the kernel's protection against links planted in shared sticky
// folders (fs.protected_symlinks) on for one test, and back to what it was.
// The setting is the whole machine's: tests that turn it on take turns on a
// lock file, so that one putting the old value back never turns it off
// under another.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <string>

class ProtectedSymlinks {
 public:
  ProtectedSymlinks() : turn_(open(kTurn, O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (turn_ < 0 || flock(turn_, LOCK_EX) != 0) return;
    std::ifstream now(kSetting);
    if (!(now >> old_)) return;
    on_ = old_ == "1" || Set("1");
  }
  ~ProtectedSymlinks() {
    if (!old_.empty() && old_ != "1") Set(old_);
    if (turn_ >= 0) close(turn_);
  }
  ProtectedSymlinks(const ProtectedSymlinks&) = delete;
  ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;

  // Whether the protection is on: false where the setting cannot be read
  // or changed (no superuser, a read-only /proc).
  bool On() const { return on_; }

 private:
  static constexpr const char* kSetting = "/proc/sys/fs/protected_symlinks";
  static constexpr const char* kTurn = "/tmp/tarvex-protected-symlinks.lock";

  static bool Set(const std::string& value) {
    std::ofstream setting(kSetting);
    setting << value << '\n';
    setting.close();
    std::ifstream check(kSetting);
    std::string now;
    return static_cast<bool>(check >> now) && now == value;
  }

  int turn_;
  std::string old_;
  bool on_ = false;
};
