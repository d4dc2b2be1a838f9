// Where the run log is cut before a run writes to it.
#include "platform/end_of_file_mark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const std::string kMark(1, '\x1a');

TEST(EndOfFileMark, TheFirstMarkAmongTheLastBytesIsWhereTheFileIsCut) {
  const std::string lines(200, 'x');
  const struct {
    const char* label;
    std::string file;
    std::optional<std::uint64_t> cut;
  } cases[] = {
      {"an empty file", "", std::nullopt},
      {"no mark", lines, std::nullopt},
      {"a mark at the end", lines + kMark, 200},
      {"a mark alone", kMark, 0},
      {"the first of two marks", "ab" + kMark + "cd" + kMark, 2},
      {"a mark followed by other bytes", lines + kMark + "rest", 200},
      {"a mark on the first byte searched", kMark + std::string(127, 'x'), 0},
      {"a mark just before the bytes searched", kMark + std::string(128, 'x'), std::nullopt},
      {"a mark in an older record", "a" + kMark + lines, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Reads a few bytes at a time, as a system may.
    const auto read = [&c](std::uint64_t offset, char* buffer, std::size_t size) {
      if (offset >= c.file.size()) return std::size_t{0};
      const std::size_t got = std::min<std::size_t>({size, 7, c.file.size() - offset});
      std::copy_n(c.file.data() + offset, got, buffer);
      return got;
    };
    EXPECT_EQ(EndOfFileMarkAt(c.file.size(), read), c.cut);
  }
}

// A file that shrank since its size was taken: what was read is searched.
TEST(EndOfFileMark, AFileShorterThanItsSizeIsSearchedAsFarAsItGoes) {
  const std::string file = "abc" + kMark;
  const auto read = [&file](std::uint64_t offset, char* buffer, std::size_t size) {
    const std::size_t got =
        offset >= file.size() ? 0 : std::min<std::size_t>(size, file.size() - offset);
    std::copy_n(file.data() + offset, got, buffer);
    return got;
  };
  EXPECT_EQ(EndOfFileMarkAt(100, read), 3u);
}

}  // namespace
