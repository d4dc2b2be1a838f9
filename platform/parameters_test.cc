// Cutting a raw command line into parameters.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/parameters.h"

namespace {

struct CutCase {
  const char* label;
  std::string raw;
  std::vector<std::string> words;  // the program-name word first
};

TEST(CutCommandLine, CutsWordsAsTheSystemDoes) {
  const CutCase cases[] = {
      {"program only", "tarvex", {"tarvex"}},
      {"empty line", "", {}},
      {"blanks only", "  \t ", {}},
      {"plain words", "tarvex -ma -ujdoe", {"tarvex", "-ma", "-ujdoe"}},
      {"every control character separates", "t\x01-ma\x1f-ub\x7f\t\r\n-gx",
       {"t", "-ma", "-ub\x7f", "-gx"}},
      {"bytes above 127 are ordinary", "t -u\xe9\xa0z", {"t", "-u\xe9\xa0z"}},
      {"quoted stretch joins", "t -h\"c:\\my files\"\\x", {"t", "-hc:\\my files\\x"}},
      {"quote opens a word", "t \"-hc:\\a b\"", {"t", "-hc:\\a b"}},
      {"quotes keep control characters", "t \"-u a\tb\"", {"t", "-u a\tb"}},
      {"open quote runs to the end", "t -h\"c:\\a b", {"t", "-hc:\\a b"}},
      {"empty pair between words is skipped", "t -ma \"\" -ub", {"t", "-ma", "-ub"}},
      {"several empty pairs", "t \"\"\"\" \"\" -ub", {"t", "-ub"}},
      {"empty pair glued to a word", "t \"\"-ub", {"t", "-ub"}},
      {"empty pair inside a word", "t -u\"\"b", {"t", "-ub"}},
      {"lone quote at the end", "t -ma \"", {"t", "-ma"}},
      {"quoted blank is a word", "t \" \" -ub", {"t", " ", "-ub"}},
      {"backslash is no escape", "t -u\\\"a b\\\" c", {"t", "-u\\a b\\", "c"}},
      {"quoted program name", "\"c:\\program files\\t.exe\" -ma", {"c:\\program files\\t.exe", "-ma"}},
      {"line ends at NUL", std::string("t -ma\0-ub", 9), {"t", "-ma"}},
      {"no length limit", "t -h" + std::string(400, 'x'), {"t", "-h" + std::string(400, 'x')}},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(CutCommandLine(c.raw), c.words);
  }
}

}  // namespace

namespace {

// A text of any length comes back whole, however often the buffer must grow
// (a text that fills the buffer exactly may have been cut); a failure gives
// nothing.
TEST(ReadIntoGrowingBuffer, ReadsTheWholeText) {
  const struct {
    const char* label;
    std::size_t length;
  } cases[] = {{"short", 10}, {"one byte short of the buffer", 259},
               {"as long as the buffer", 260}, {"several buffers long", 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text;
    for (std::size_t i = 0; i < c.length; ++i) text.push_back(static_cast<char>('a' + i % 26));
    // As readlink does: as much as fits, and how much that was.
    const std::string read = ReadIntoGrowingBuffer([&](char* buffer, std::size_t size) {
      const std::size_t put = std::min(size, text.size());
      text.copy(buffer, put);
      return static_cast<long>(put);
    });
    EXPECT_EQ(read, text);
  }
  EXPECT_EQ(ReadIntoGrowingBuffer([](char*, std::size_t) { return -1L; }), "");
}

}  // namespace
