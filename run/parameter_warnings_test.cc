// Warnings for parameters the tool ignores or most likely misreads.
#include "run/parameter_warnings.h"

#include <gtest/gtest.h>

namespace {

// One case: the parameters and the warning lines expected, in order, each with the full prefix.
struct WarningCase {
  const char* label;
  std::vector<std::string> parameters;
  std::vector<std::string> warnings;
};

TEST(ParameterWarnings, NameWhatIsIgnoredOrMisread) {
  // Traces: with "-e", "-e1" the bare "-e" is removed by normalising, so "-e1" is the one judged
  // and named as counting; with "-u", "-ujdoe" the bare "-u" is kept as typed and counts. "-mx"
  // matches no mode word's first letter, so nothing is warned. For "-mc", "-mcreate" only the
  // first mode is checked, and only the duplicate is reported.
  const WarningCase cases[] = {
      {"a plain run", {"-ma", "-ujdoe", "-gstaff", "-a/x,r", "-q", "-l", "-s", "-t", "-bjobs.txt"},
       {}},
      {"a value after a blank",
       {"-ma", "-ujdoe", "-g", "staff"},
       {"tarvex: warning: \"-g\" has no value and is ignored",
        "tarvex: warning: \"staff\" is not an option and is ignored; did you mean \"-gstaff\"?"}},
      {"the suggestion keeps the letter as typed",
       {"-H", "/home/x"},
       {"tarvex: warning: \"-H\" has no value and is ignored",
        "tarvex: warning: \"/home/x\" is not an option and is ignored; did you mean "
        "\"-H/home/x\"?"}},
      {"a word after a complete option",
       {"-ujdoe", "extra"},
       {"tarvex: warning: \"extra\" is not an option and is ignored"}},
      {"a lone dash is no option", {"-"}, {"tarvex: warning: \"-\" is not an option and is ignored"}},
      {"a password after a blank is never repeated",
       {"-P", "S3cret"},
       {"tarvex: warning: \"-P\" has no value and is ignored",
        "tarvex: warning: the word after \"-P\" is not an option and is ignored; a password goes "
        "right after \"-p\", with no blank"}},
      {"unknown letters",
       {"--help", "--dry-run", "-v", "-Z9"},
       {"tarvex: warning: \"--help\" is not an option of tarvex and is ignored",
        "tarvex: warning: \"--dry-run\" is not an option of tarvex and is ignored",
        "tarvex: warning: \"-v\" is not an option of tarvex and is ignored",
        "tarvex: warning: \"-Z9\" is not an option of tarvex and is ignored"}},
      {"every option that takes a value, given none",
       {"-m", "-u", "-p", "-g", "-h", "-e", "-x", "-r", "-n", "-o", "-f", "-i"},
       {"tarvex: warning: \"-m\" has no value and is ignored",
        "tarvex: warning: \"-u\" has no value and is ignored",
        "tarvex: warning: \"-p\" has no value and is ignored",
        "tarvex: warning: \"-g\" has no value and is ignored",
        "tarvex: warning: \"-h\" has no value and is ignored",
        "tarvex: warning: \"-e\" has no value and is ignored",
        "tarvex: warning: \"-x\" has no value and is ignored",
        "tarvex: warning: \"-r\" has no value and is ignored",
        "tarvex: warning: \"-n\" has no value and is ignored",
        "tarvex: warning: \"-o\" has no value and is ignored",
        "tarvex: warning: \"-f\" has no value and is ignored",
        "tarvex: warning: \"-i\" has no value and is ignored"}},
      {"an access entry without a value is written empty",
       {"-A"},
       {"tarvex: warning: \"-A\" has no value: it writes an empty access entry"}},
      {"a value after a switch, never repeated",
       {"-sS3cret", "-qyes", "-L-x"},
       {"tarvex: warning: \"-s\" takes no value; what follows it is ignored",
        "tarvex: warning: \"-q\" takes no value; what follows it is ignored",
        "tarvex: warning: \"-L\" takes no value; what follows it is ignored"}},
      {"who ran the tool, with the log", {"-ma", "-ujdoe", "-W", "-l"}, {}},
      {"who ran the tool, without the log",
       {"-ma", "-ujdoe", "-W"},
       {"tarvex: warning: \"-W\" names who ran the tool in the log: without \"-l\" it does "
        "nothing"}},
      {"one letter", {"-mA"}, {}},
      {"the beginning of add", {"-mad"}, {}},
      {"add in capitals", {"-mADD"}, {}},
      {"change whole", {"-mchange"}, {}},
      {"the beginning of delete", {"-mDel"}, {}},
      {"a mode word that only starts like one",
       {"-mdisable"},
       {"tarvex: warning: \"-mdisable\" is read as mode d (delete)"}},
      {"letter case does not matter in the mode word",
       {"-MAddUser"},
       {"tarvex: warning: \"-MAddUser\" is read as mode a (add)"}},
      {"only the first mode counts",
       {"-mc", "-mcreate"},
       {"tarvex: warning: \"-m\" is given 2 times; only \"-mc\" counts"}},
      {"a mode that is no mode at all is refused, not warned of", {"-mx"}, {}},
      {"a yes/no value that is neither",
       {"-etrue", "-x1", "-Ron", "-nNo", "-oyes"},
       {"tarvex: warning: \"-etrue\" starts with neither Y nor N: Enable is stored as NO",
        "tarvex: warning: \"-x1\" starts with neither Y nor N: HideHidden is stored as NO",
        "tarvex: warning: \"-Ron\" starts with neither Y nor N: RelPaths is stored as NO"}},
      {"only the yes/no value that counts is judged", {"-ey", "-etrue"},
       {"tarvex: warning: \"-e\" is given 2 times; only \"-ey\" counts"}},
      {"an empty yes/no value is dropped and the next counts", {"-e", "-e1"},
       {"tarvex: warning: \"-e\" has no value and is ignored",
        "tarvex: warning: \"-e1\" starts with neither Y nor N: Enable is stored as NO",
        "tarvex: warning: \"-e\" is given 2 times; only \"-e1\" counts"}},
      {"an empty user name is kept and counts", {"-u", "-ujdoe"},
       {"tarvex: warning: \"-u\" has no value and is ignored",
        "tarvex: warning: \"-u\" is given 2 times; only \"-u\" counts"}},
      {"the first group counts", {"-gstaff", "-Gusers", "-gx"},
       {"tarvex: warning: \"-g\" is given 3 times; only \"-gstaff\" counts"}},
      {"a password given twice is never repeated", {"-pS3cret", "-pOther"},
       {"tarvex: warning: \"-p\" is given 2 times; only the first counts"}},
      {"an access entry split in two",
       {"-a/srv/files/joe", "-arl", "-a/ok,r"},
       {"tarvex: warning: \"-a/srv/files/joe\" has no comma: an access entry is the path, a "
        "comma and the permissions, in one value",
        "tarvex: warning: \"-arl\" has no comma: an access entry is the path, a comma and the "
        "permissions, in one value"}},
      {"control characters show as ?",
       {"x\x1b[2Jy"},
       {"tarvex: warning: \"x?[2Jy\" is not an option and is ignored"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Without further arguments the warnings use the quoted naming, so the expected lines show the
    // words' own text.
    EXPECT_EQ(ParameterWarnings(c.parameters), c.warnings);
    // Named by place, as a batch file's words are, the same warnings repeat
    // nothing of the words but an option letter (texts of three bytes or
    // more are looked for: shorter ones occur in any sentence).
    const std::vector<std::string> by_place = ParameterWarnings(c.parameters, WordNaming::kByPlace);
    // The naming changes only how a word is written, never which warnings are given, so both lists
    // are the same length.
    EXPECT_EQ(by_place.size(), c.warnings.size());
    for (const std::string& parameter : c.parameters) {
      // For an option word only what follows the dash and letter is searched for, since the letter
      // may appear in the warning; any other word is searched for whole.
      const std::string text =
          parameter.size() > 1 && parameter[0] == '-' ? parameter.substr(2) : parameter;
      if (text.size() < 3) continue;
      for (const std::string& warning : by_place)
        EXPECT_EQ(warning.find(text), std::string::npos) << warning;
    }
  }
}

// With the words named by place, a word with no leading dash is named "word N", and only a
// two-character option such as "-g" is quoted.
TEST(ParameterWarnings, ByPlaceNameTheWordNotItsText) {
  // Traces: after a bare "-g" the suggestion says to write the word right after it instead of
  // splicing the two; a yes/no value is named "the value of word 2", and a duplicate reports which
  // word counts by its place.
  const WarningCase cases[] = {
      {"a line of another file", {"root:$6$salt$hash:19000:0:99999:7:::"},
       {"tarvex: warning: word 1 is not an option and is ignored"}},
      {"an unknown letter", {"-ma", "-Zsecret"},
       {"tarvex: warning: word 2 is not an option of tarvex and is ignored"}},
      {"a value after a blank", {"-ma", "-g", "staff"},
       {"tarvex: warning: \"-g\" has no value and is ignored",
        "tarvex: warning: word 3 is not an option and is ignored; did you mean to write it right "
        "after \"-g\", with no blank?"}},
      {"a mode word that only starts like one", {"-ujdoe", "-mdisable"},
       {"tarvex: warning: word 2 is read as mode d (delete)"}},
      {"a yes/no value that is neither", {"-ma", "-etrue"},
       {"tarvex: warning: the value of word 2 starts with neither Y nor N: Enable is stored as NO"}},
      {"an option given twice", {"-gstaff", "-gusers"},
       {"tarvex: warning: \"-g\" is given 2 times; only word 1 counts"}},
      {"an access entry without a comma", {"-ma", "-a/srv/files"},
       {"tarvex: warning: word 2 has no comma: an access entry is the path, a comma and the "
        "permissions, in one value"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ParameterWarnings(c.parameters, WordNaming::kByPlace), c.warnings);
  }
}

// The words made from a row of comma-separated text: named by the column
// each came from.
TEST(ParameterWarnings, ByColumnNameTheCellsColumn) {
  // columns runs parallel to parameters: word(i) reads columns[i], so each case gives one column
  // per parameter.
  struct {
    const char* label;
    std::vector<std::string> parameters;
    std::vector<std::size_t> columns;
    std::vector<std::string> warnings;
  } const cases[] = {
      {"a mode word that only starts like one", {"-ujdoe", "-mdisable"}, {1, 4},
       {"tarvex: warning: column 4 is read as mode d (delete)"}},
      {"a yes/no value that is neither", {"-ma", "-etrue"}, {2, 7},
       {"tarvex: warning: the value of column 7 starts with neither Y nor N: Enable is stored "
        "as NO"}},
      {"an access entry without a comma", {"-ma", "-a/srv/files"}, {1, 9},
       {"tarvex: warning: column 9 has no comma: an access entry is the path, a comma and the "
        "permissions, in one value"}},
      {"an empty access cell before a filled one", {"-ma", "-a", "-a/x,R"}, {1, 5, 6},
       {"tarvex: warning: column 5 is empty before a later access column's value: it writes an "
        "empty access entry"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The columns go in as a span over each case's vector, which lives as long as the call.
    EXPECT_EQ(ParameterWarnings(c.parameters, WordNaming::kByColumn, c.columns), c.warnings);
  }
}

}  // namespace
