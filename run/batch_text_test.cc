// Cutting a batch's text into its operations.
#include "run/batch.h"

#include <gtest/gtest.h>

namespace {

TEST(CutBatchText, LinesWordsAndProblems) {
  struct {
    const char* label;
    std::string text;
    std::vector<std::string> lines;  // "number: word|word"
    std::string problem;             // "number: reason", empty when none
  } const cases[] = {
      {"empty", "", {}, ""},
      {"LF, CR LF and no final break", "-ma -ua\r\n-md -ub\n-mc -uc",
       {"1: -ma|-ua", "2: -md|-ub", "3: -mc|-uc"}, ""},
      {"blank and comment lines keep their numbers", "\n  \t\r\n# x\n ;y\n-ma -ua\n",
       {"5: -ma|-ua"}, ""},
      {"quotes join and keep blanks; no escape", "-ma -u\"j doe\" -h\"C:\\a b\\\"x\n",
       {"1: -ma|-uj doe|-hC:\\a b\\x"}, ""},
      {"a byte-order mark", "\xEF\xBB\xBF-ma -ua\n", {"1: -ma|-ua"}, ""},
      {"a mark only at the start", "-ma -ua\n\xEF\xBB\xBF-md\n", {"1: -ma|-ua", "2: \xEF\xBB\xBF-md"},
       ""},
      {"a NUL stops at its line", std::string("-ma -ua\n-md \0\n-mc\n", 18), {"1: -ma|-ua"},
       "2: the line holds a NUL byte"},
      {"a command-line option, either case", "-ma -ua\n-mc -ub -Q\n", {"1: -ma|-ua"},
       "2: the option -q is given on the command line only, for the whole batch"},
      {"a word that only starts like one", "-ma -ua -t1\n", {},
       "1: the option -t is given on the command line only, for the whole batch"},
      {"longest line taken", "-h" + std::string(32765, 'x') + "\r\n",
       {"1: -h" + std::string(32765, 'x')}, ""},
      {"one byte more refused", "-h" + std::string(32766, 'x') + "\n", {},
       "1: the line is longer than 32767 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BatchTextProblem problem;
    std::vector<std::string> lines;
    for (const BatchLine& line : CutBatchText(c.text, problem)) {
      std::string shown = std::to_string(line.number) + ":";
      for (std::size_t i = 0; i < line.words.size(); ++i) shown += (i ? "|" : " ") + line.words[i];
      lines.push_back(shown);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(problem.number == 0 ? "" : std::to_string(problem.number) + ": " + problem.reason,
              c.problem);
  }
}

}  // namespace
