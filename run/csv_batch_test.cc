// A batch given as comma-separated text: which text is read so, and the
// words and problems its rows give.
#include "run/csv_batch.h"

#include <gtest/gtest.h>

#include "run/batch_text.h"

namespace {

// A true answer means the text is taken as CSV. That includes semicolon headers, which are
// recognised only so CutCsvBatchText can refuse them. "Name;User" is false because its first field
// names no column. "access0" and "access01" are false because access numbers start at 1 and take
// no leading zero.
TEST(IsCsvBatchText, OnlyAHeaderTheLineFormCouldNeverRun) {
  struct {
    const char* label;
    std::string text;
    bool csv;
  } const cases[] = {
      {"a header", "User,Mode\r\n", true},
      {"any letter case, blanks around the name", "  uSeR ,Mode\n", true},
      {"a header of one column, no line end", "Mode", true},
      {"quoted, as PowerShell writes it", "\"User\",\"Group\"\r\n", true},
      {"blanks inside the quotes", "\" Group \",User\n", true},
      {"an access column first", "access12,User\n", true},
      {"after a byte-order mark", "\xEF\xBB\xBFUser,Mode\r\n", true},
      {"after blank lines and comments", "\n  \r\n#TYPE x\r\n; note\nUser,Mode\n", true},
      {"the first field names no column", "Name,User\n", false},
      {"semicolons, as some spreadsheets save CSV", "User;Mode\r\n", true},
      {"semicolons, quoted", "\"Mode\";\"User\"\r\n", true},
      {"a semicolon after a field that names no column", "Name;User\n", false},
      {"a line of the line form", "-ma -uUser\n", false},
      {"a line of the line form after a comment", "# User,Mode\n-ma -ubob\n", false},
      {"a word of the line form after the name", "User -ma -ubob\n", false},
      {"a word of the line form after a comma", "User, -ma -ubob\n", false},
      {"a quoted word of the line form", "User \"-ma\"\n", false},
      {"the name only begins the field", "Username,Mode\n", false},
      {"access without its number", "access,User\n", false},
      {"access0", "access0,User\n", false},
      {"a leading zero", "access01,User\n", false},
      {"a quote left open", "\"User,Mode\n", false},
      {"empty", "", false},
      {"comments only", "# User\n", false},
  };
  // SCOPED_TRACE adds the case's label to any failure inside the loop body, so a failing
  // expectation names its case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(IsCsvBatchText(c.text), c.csv);
  }
}

// "number: word@column|word@column"
std::vector<std::string> Shown(const std::vector<BatchLine>& lines) {
  // Shown writes each row as "number:", then its words as word@column, the first after a space and
  // the rest after bars. columns.at throws std::out_of_range when a row has fewer columns than
  // words, so such a mismatch shows up as a test error.
  std::vector<std::string> shown;
  for (const BatchLine& line : lines) {
    std::string text = std::to_string(line.number) + ":";
    for (std::size_t i = 0; i < line.words.size(); ++i)
      text += (i ? "|" : " ") + line.words[i] + "@" + std::to_string(line.columns.at(i));
    shown.push_back(text);
  }
  return shown;
}

// In the access case, the header access3,User,access1,access2 puts access3 in column 1. Row 2
// gives -ubob from column 2, then its access words in number order: "/a,R" from column 3, a bare
// "-a" for the empty access2 in column 4 because access3 after it is filled, then "/c,R" from
// column 1. Row 4's access cells are all empty and give nothing. In the skipped-rows case, the row
// "," holds only empty cells, so bob keeps line number 4.
TEST(CutCsvBatchText, EachRowGivesTheWordsOfItsLine) {
  struct {
    const char* label;
    std::string text;
    std::vector<std::string> lines;
  } const cases[] = {
      {"every column, each to its option",
       "User,Mode,Password,Group,Homedir,Enable,HideHidden,RelPaths,AlwaysAllowLogin,"
       "OneLoginPerIP,LoginMesFile,access1\r\n"
       "bob,a,pw,staff,/h,yes,no,y,n,YES,/m.txt,\"/a,RW\"\r\n",
       {"2: -ubob@1|-ma@2|-ppw@3|-gstaff@4|-h/h@5|-eyes@6|-xno@7|-ry@8|-nn@9|-oYES@10|-f/m.txt@11|"
        "-a/a,RW@12"}},
      {"empty cells give no option", "User,Mode,Group,Password\nbob,c,,\n", {"2: -ubob@1|-mc@2"}},
      {"blanks are kept", "User,Group\n  bob ,\" a \"\n", {"2: -u  bob @1|-g a @2"}},
      {"quotes: commas, doubled quotes, blanks", "User,Password\nbob,\"p,w \"\"x\"\" \"\n",
       {"2: -ubob@1|-pp,w \"x\" @2"}},
      {"access columns in number order, empty ones at the end left out",
       "access3,User,access1,access2\n\"/c,R\",bob,\"/a,R\",\n\",R\",carol,,\n,dave,,\n",
       {"2: -ubob@2|-a/a,R@3|-a@4|-a/c,R@1", "3: -ucarol@2|-a@3|-a@4|-a,R@1", "4: -udave@2"}},
      {"rows of empty cells are skipped; lines keep their numbers",
       "User,Mode\r\n,\r\n\r\nbob,d\r\n", {"4: -ubob@1|-md@2"}},
      {"a row may start with #: no comments after the header",
       "User,Mode\n# not a comment,a\n", {"2: -u# not a comment@1|-ma@2"}},
      {"lines before the header count", "#TYPE x\r\n\r\nUser\r\nbob\r\n", {"4: -ubob@1"}},
      {"a tab and DEL pass, as on a line", "User,Group\nbob,a\tb\x7f\n",
       {"2: -ubob@1|-ga\tb\x7f@2"}},
      {"no final line break", "User,Mode\nbob,a", {"2: -ubob@1|-ma@2"}},
      {"header only", "User,Mode\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // When a text is not taken as CSV, ASSERT_TRUE ends the whole test, not only this case, since
    // cutting is meant for text read as CSV.
    ASSERT_TRUE(IsCsvBatchText(c.text));
    BatchTextProblem problem;
    EXPECT_EQ(Shown(CutCsvBatchText(c.text, problem)), c.lines);
    // A fresh problem whose number stays 0 shows that no problem was found; the reason is streamed
    // so an unexpected one is readable.
    EXPECT_EQ(problem.number, 0u) << problem.reason;
  }
}

TEST(CutCsvBatchText, AProblemNamesItsLineAndColumn) {
  struct {
    const char* label;
    std::string text;
    std::vector<std::string> lines;  // the rows before the problem
    std::string problem;             // "line column: reason"
  } const cases[] = {
      {"an unknown column", "User,Mode,Passwd\n", {},
       "1 3: the header names no column a batch takes (User, Mode, Group, Password, Homedir, "
       "Enable, HideHidden, RelPaths, AlwaysAllowLogin, OneLoginPerIP, LoginMesFile, access1, "
       "access2, ...)"},
      {"an empty column name", "User,Mode,\n", {},
       "1 3: the header names no column a batch takes (User, Mode, Group, Password, Homedir, "
       "Enable, HideHidden, RelPaths, AlwaysAllowLogin, OneLoginPerIP, LoginMesFile, access1, "
       "access2, ...)"},
      {"a column twice, in another case", "User,Group,GROUP\n", {},
       "1 3: the header names the column of column 2 again"},
      {"an access column twice", "User,access1,access2,Access2\n", {},
       "1 4: the header names the column of column 3 again"},
      {"a gap in the access columns", "User,access4,access1,access3\n", {},
       "1 4: the header has no access2: access columns are numbered from 1 without a gap"},
      {"too few fields", "User,Mode,Group\nbob,a,x\ncarol,a\n", {"2: -ubob@1|-ma@2|-gx@3"},
       "3 3: the row has 2 fields, the header 3"},
      {"too many fields", "User,Mode\nbob,a,\n", {}, "2 3: the row has 3 fields, the header 2"},
      {"a quote inside an unquoted field", "User,Group\nbob,a\"b\n", {},
       "2 2: a quote inside a field that does not start with one"},
      {"text after a closing quote", "User,Group\nbob,\"a\"b\n", {},
       "2 2: text after a closing quote"},
      {"a quote not closed", "User,Group\nbob,a\ncarol,\"x\n", {"2: -ubob@1|-ga@2"},
       "3 2: a quote is not closed"},
      {"a line break in a value", "User,Password\nbob,\"two\r\nlines\"\n", {},
       "2 2: the field holds a line break (\\x0d): a value is one line"},
      {"a line feed in a value", "User,Password\nbob,\"two\nlines\"\n", {},
       "2 2: the field holds a line break (\\x0a): a value is one line"},
      {"an escape", "User,Password\nbob,S3cr\x1b" "et\n", {},
       "2 2: the field holds the control byte \\x1b"},
      {"a NUL byte", std::string("User,Group\nbob,a\0b\n", 19), {},
       "2 2: the field holds a NUL byte"},
      {"a CR alone ends no row", "User,Mode\r\nbob,a\rcarol,a\r\n", {"2: -ubob@1|-ma@2"},
       "2 0: the line holds the control byte \\x0d (CR) without a line feed after it: lines "
       "end in LF or CR LF"},
      {"a CR alone in a skipped line", "# x\ry\nUser\nbob\n", {},
       "1 0: the line holds the control byte \\x0d (CR) without a line feed after it: lines "
       "end in LF or CR LF"},
      {"a CR alone at the end", "User\nbob\r", {"2: -ubob@1"},
       "2 0: the line holds the control byte \\x0d (CR) without a line feed after it: lines "
       "end in LF or CR LF"},
      {"semicolons", "# staff\nUser;Mode;Group\nbob;a;staff\n", {},
       "2 0: the header's fields are separated by semicolons: a batch takes CSV separated by "
       "commas"},
      {"the first problem in file order", "User,Group\nbob,\"a\"b\ncarol,x\ry\n", {},
       "2 2: text after a closing quote"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Only text taken as CSV is cut; a case that is not ends the whole test here.
    ASSERT_TRUE(IsCsvBatchText(c.text));
    BatchTextProblem problem;
    EXPECT_EQ(Shown(CutCsvBatchText(c.text, problem)), c.lines);
    // Joins number, column and reason as "line column: reason", so one comparison checks all three
    // against the expected text.
    EXPECT_EQ(std::to_string(problem.number) + " " + std::to_string(problem.column) + ": " +
                  problem.reason,
              c.problem);
  }
}

}  // namespace
