// Turns the kernel's protection against links planted in shared sticky
// folders (fs.protected_symlinks) on for one test, and back to what it was.
#pragma once

#include <fstream>
#include <string>

class ProtectedSymlinks {
 public:
  ProtectedSymlinks() {
    std::ifstream now(kSetting);
    if (!(now >> old_)) return;
    on_ = old_ == "1" || Set("1");
  }
  ~ProtectedSymlinks() {
    if (!old_.empty() && old_ != "1") Set(old_);
  }
  ProtectedSymlinks(const ProtectedSymlinks&) = delete;
  ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;

  // Whether the protection is on: false where the setting cannot be read
  // or changed (no superuser, a read-only /proc).
  bool On() const { return on_; }

 private:
  static constexpr const char* kSetting = "/proc/sys/fs/protected_symlinks";

  static bool Set(const std::string& value) {
    std::ofstream setting(kSetting);
    setting << value << '\n';
    setting.close();
    std::ifstream check(kSetting);
    std::string now;
    return static_cast<bool>(check >> now) && now == value;
  }

  std::string old_;
  bool on_ = false;
};
