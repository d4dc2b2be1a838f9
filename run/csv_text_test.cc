// Comma-separated text: fields written, rows read back, and what a
// malformed row reports.
#include "run/csv_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CsvField, QuotedOnlyWhenItMustBe) {
  struct {
    const char* label;
    std::string field;
    std::string written;
  } const cases[] = {
      {"plain", "jdoe", "jdoe"},
      {"empty", "", ""},
      {"blank inside", "j doe", "j doe"},
      {"a comma", "/a,RW", "\"/a,RW\""},
      {"a quote, doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a quote alone", "\"", "\"\"\"\""},
      {"a blank at the start", " jdoe", "\" jdoe\""},
      {"a tab at the end", "jdoe\t", "\"jdoe\t\""},
      {"a line feed", "a\nb", "\"a\nb\""},
      {"a carriage return", "a\rb", "\"a\rb\""},
      {"a semicolon and an equals sign are plain", "a;b=c", "a;b=c"},
      {"bytes above 127 are plain", "\xe9t\xe9", "\xe9t\xe9"},
      {"the bytes of a byte-order mark at the start", "\xef\xbb\xbfx", "\"\xef\xbb\xbfx\""},
      {"those bytes later are plain", "x\xef\xbb\xbf", "x\xef\xbb\xbf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The line starts out holding "x", so the check proves the field is appended rather than
    // written over the line.
    std::string line = "x";
    AppendCsvField(line, c.field);
    EXPECT_EQ(line, "x" + c.written);
  }
}

TEST(CsvRow, CommasBetweenAndCrLfAfter) {
  // Three rows in one text: an empty middle field is written as nothing between two commas, while
  // a row of one empty field becomes a pair of quotes.
  std::string text;
  AppendCsvRow(text, {"User", "Group", "access1"});
  AppendCsvRow(text, {"j doe", "", "/a,RW"});
  // One empty field alone would make an empty line, which reads as no row.
  AppendCsvRow(text, {""});
  EXPECT_EQ(text, "User,Group,access1\r\nj doe,,\"/a,RW\"\r\n\"\"\r\n");
}

// All rows of the text, each as "line: field|field", then the problem as
// "line:column reason" when there is one.
std::vector<std::string> ReadAll(const std::string& text) {
  std::vector<std::string> read;
  CsvReader reader(text);
  std::vector<std::string> fields;
  CsvProblem problem;
  // Reads until kEnd or the first problem. A problem ends the loop once the reader is shown to
  // have stopped for good.
  for (;;) {
    const CsvReader::Outcome outcome = reader.Next(fields, problem);
    if (outcome == CsvReader::Outcome::kEnd) break;
    if (outcome == CsvReader::Outcome::kProblem) {
      read.push_back(std::to_string(problem.line) + ":" + std::to_string(problem.column) + " " +
                     problem.reason);
      // A reader that failed keeps failing.
      CsvProblem again;
      // A second call must give kProblem again, with the same line and with fields emptied, as
      // Next promises for a failed reader.
      EXPECT_EQ(reader.Next(fields, again), CsvReader::Outcome::kProblem);
      EXPECT_EQ(again.line, problem.line);
      EXPECT_TRUE(fields.empty());
      break;
    }
    // Read only after kRow, when RowLine holds the line the row started on, not the line the
    // reader has reached.
    std::string row = std::to_string(reader.RowLine()) + ":";
    for (std::size_t i = 0; i < fields.size(); ++i) row += (i > 0 ? "|" : " ") + fields[i];
    read.push_back(row);
  }
  return read;
}

TEST(CsvReader, RowsAndProblems) {
  struct {
    const char* label;
    std::string text;
    std::vector<std::string> read;
  } const cases[] = {
      {"nothing", "", {}},
      {"CR LF, LF, a lone CR and no final line end", "a,b\r\nc,d\ne\rf",
       {"1: a|b", "2: c|d", "3: e", "4: f"}},
      {"empty fields are empty", ",a,,\r\n", {"1: |a||"}},
      {"blanks of unquoted fields are kept", " a , b\r\n", {"1:  a | b"}},
      {"quoted commas, doubled quotes, blanks", "\"a,b\",\"say \"\"hi\"\"\",\" c \"\r\n",
       {"1: a,b|say \"hi\"| c "}},
      {"an empty quoted field", "\"\",x\r\n", {"1: |x"}},
      {"line ends inside quotes are kept and counted", "\"a\r\nb\",\"c\nd\re\"\r\nnext\r\n",
       {"1: a\r\nb|c\nd\re", "5: next"}},
      {"a byte-order mark at the start", "\xef\xbb\xbfUser,Group\r\n", {"1: User|Group"}},
      {"a mark later is text", "a\r\n\xef\xbb\xbf" "b\r\n", {"1: a", "2: \xef\xbb\xbf" "b"}},
      {"empty lines are no rows but count", "\r\n\na\r\n\r\n\rb\r\n", {"3: a", "6: b"}},
      {"a quoted field at the very end", "a,\"b\"", {"1: a|b"}},
      {"a comma at the very end", "a,", {"1: a|"}},
      {"a quote inside an unquoted field", "a,b\r\nc,d\"e\r\n",
       {"1: a|b", "2:2 a quote inside a field that does not start with one"}},
      {"text after a closing quote", "\"a\"b,c\r\n", {"1:1 text after a closing quote"}},
      {"a blank after a closing quote", "x,\"a\" \r\n", {"1:2 text after a closing quote"}},
      {"a quote left open", "a\r\nb,\"c\r\nd,e\r\n", {"1: a", "2:2 a quote is not closed"}},
      {"a problem on a later line of a row names the row's first line",
       "\"a\nb\",c\"\r\n", {"1:2 a quote inside a field that does not start with one"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ReadAll(c.text), c.read);
  }
}

// What is written reads back as the same fields.
TEST(CsvReader, ReadsBackWhatIsWritten) {
  // The rows hit each quoting rule: a first field opening with the byte-order mark bytes, which
  // the reader would skip as a mark if they were bare; blanks at both ends; quotes; each kind of
  // line end; a comma; a tab; and a lone empty field.
  const std::vector<std::vector<std::string>> rows = {
      {"\xef\xbb\xbfUser", "Group", "access1"},
      {" j doe ", "", "/a,RW"},
      {"\"", "\"\"", "a\r\nb", "\r", "\n", ",", "\t"},
      {""},
      {"last"},
  };
  std::string text;
  for (const auto& row : rows) AppendCsvRow(text, row);
  CsvReader reader(text);
  std::vector<std::string> fields;
  CsvProblem problem;
  for (const auto& row : rows) {
    // Stops the test at the first row not read back, showing the reader's reason.
    ASSERT_EQ(reader.Next(fields, problem), CsvReader::Outcome::kRow) << problem.reason;
    EXPECT_EQ(fields, row);
  }
  // After the last row, the reader must report kEnd rather than another row.
  EXPECT_EQ(reader.Next(fields, problem), CsvReader::Outcome::kEnd);
}

}  // namespace
