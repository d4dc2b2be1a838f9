// Cutting a batch's text into its operations.
#include "run/batch_text.h"

#include <gtest/gtest.h>

namespace {

TEST(CutBatchText, LinesWordsAndProblems) {
  // A CR not directly before an LF refuses its line, even at the text's end or as CR CR LF; tab
  // separates words, while DEL and bytes above it are text.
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
      {"CR-only line ends: refused at the first line", "-ma -ua\r-md -ub\r-mc -uc\r", {},
       "1: the line holds the control byte \\x0d (CR) without a line feed after it: lines end "
       "in LF or CR LF"},
      {"a CR inside a line", "-ma -ua\n-mc -ub -gx\ry\r\n", {"1: -ma|-ua"},
       "2: the line holds the control byte \\x0d (CR) without a line feed after it: lines end "
       "in LF or CR LF"},
      {"a CR at the end of the text", "-ma -ua\r", {},
       "1: the line holds the control byte \\x0d (CR) without a line feed after it: lines end "
       "in LF or CR LF"},
      {"CR CR LF", "-ma -ua\r\r\n", {},
       "1: the line holds the control byte \\x0d (CR) without a line feed after it: lines end "
       "in LF or CR LF"},
      {"an escape inside a password", "-ma -ua\n-mc -ub -pS3cr\x1b" "et\n", {"1: -ma|-ua"},
       "2: the line holds the control byte \\x1b"},
      {"the first control byte", "\x01-ma -ua\n", {}, "1: the line holds the control byte \\x01"},
      {"the last control byte, in a comment", "# a\x1f" "b\n", {},
       "1: the line holds the control byte \\x1f"},
      {"a vertical tab in a blank line", " \x0b\n", {}, "1: the line holds the control byte \\x0b"},
      {"tab separates; DEL and bytes above it are text", "-ma\t-ua\x7f\xc3\xa9\n",
       {"1: -ma|-ua\x7f\xc3\xa9"}, ""},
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
    // Number 0 means no problem, and must match an empty expectation.
    EXPECT_EQ(problem.number == 0 ? "" : std::to_string(problem.number) + ": " + problem.reason,
              c.problem);
  }
}

}  // namespace
