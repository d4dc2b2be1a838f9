// A fresh temporary folder for one test case, removed with everything in it
// when the case ends.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// What a death test expects on standard error: the text itself, every
// character that a regular expression would read otherwise escaped.
inline std::string Literally(std::string_view text) {
  std::string pattern;
  for (const char c : text) {
    if (std::string_view("\\.*+?^$()[]{}|").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// The bytes of the file at path; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

class ScratchDirTest : public ::testing::Test {
 protected:
  static constexpr const char* kScratchDirVariable = "TARVEX_TEST_SCRATCH_DIR";

  void SetUp() override {
    // A death test's child that runs the whole test again (as every one does on
    // Windows) works in its parent's folder, named in kScratchDirVariable, so
    // that what it leaves there is what the parent finds after it.
    if (const char* parents = std::getenv(kScratchDirVariable); parents && *parents) {
      dir_ = parents;
      return;
    }
    // A name of its own: created here, so no other test or run has it.
    std::random_device random;
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (int tries = 0; tries < 100 && dir_.empty(); ++tries) {
      const std::filesystem::path dir = temp / ("tarvex-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(dir)) dir_ = dir.string();
    }
    ASSERT_FALSE(dir_.empty()) << "cannot make a folder in " << temp;
    owner_ = true;
    SetVariable(dir_);
  }

  void TearDown() override {
    if (!owner_) return;
    SetVariable("");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::string& Dir() const { return dir_; }
  // The name in the folder, spelled with the system's own separator.
  std::string Path(std::string_view name) const {
    return dir_ + static_cast<char>(std::filesystem::path::preferred_separator) +
           std::string(name);
  }

  void WriteFile(std::string_view name, std::string_view bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << Path(name);
  }

  std::string ReadFile(std::string_view name) const { return ReadWholeFile(Path(name)); }

  // The names in the folder (or in a folder below it), sorted.
  std::vector<std::string> ListDir(std::string_view sub = "") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(sub.empty() ? dir_ : Path(sub)))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  // putenv keeps a pointer to the text it is given (on POSIX), so every
  // setting stays alive, unchanged, until the process ends: the one before
  // is still in the environment while the next is put in its place.
  static void SetVariable(const std::string& value) {
    static std::list<std::string> settings;
    settings.push_back(std::string(kScratchDirVariable) + "=" + value);
    putenv(settings.back().data());
  }

  std::string dir_;
  bool owner_ = false;
};
