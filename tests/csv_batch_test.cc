// Batches given as comma-separated text, as a spreadsheet saves them: each
// row is carried out as the batch line that gives the same options.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/log_fixture.h"
#include "tests/test_random.h"

namespace {

class CsvBatchTest : public LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    // The stand-in library encodes without a salt ("{SI}" + the password):
    // the same password gives the same text in every run.
    std::filesystem::copy_file(STAND_IN_PASSWD, Path(PASSWD_LIBRARY_NAME),
                               std::filesystem::copy_options::overwrite_existing);
  }

  // Writes the batch readable by its owner alone, as one that holds
  // passwords should be.
  void WriteBatch(const std::string& name, const std::string& text) const {
    WriteFile(name, text);
    LetOthersRead(name, false);
  }
};

const std::string kBefore = "[GLOBAL]\r\nVersion=1\r\n[USER=alice]\r\nGroup=staff\r\ntarvex=1\r\n";

// The values that broke a batch made from a spreadsheet by splitting its
// lines at commas and pasting the fields into options.
TEST_F(CsvBatchTest, QuotedFieldsReachTheFileWhole) {
  struct {
    const char* label;
    std::string row;  // under the header User,Mode,Password,Group,Homedir
    std::string section;
  } const cases[] = {
      {"a comma in a value", "bob,a,,\"staff,ftp\",\r\n",
       "[USER=bob]\r\nGroup=staff,ftp\r\ntarvex=1\r\n"},
      {"a password with a blank, unquoted", "bob,a,pass word,staff,/srv/my files\r\n",
       "[USER=bob]\r\nGroup=staff\r\nPassword={SI}pass word\r\nHomedir=/srv/my files\r\n"
       "tarvex=1\r\n"},
      {"a password with a blank and a quote, and the options after it",
       "bob,a,\"pass \"\"word\",staff,/srv/bob\r\n",
       "[USER=bob]\r\nGroup=staff\r\nPassword={SI}pass \"word\r\nHomedir=/srv/bob\r\ntarvex=1\r\n"},
      {"blanks at both ends are kept", "bob,a,\" pw \",\"  staff  \",\r\n",
       "[USER=bob]\r\nGroup=  staff  \r\nPassword={SI} pw \r\ntarvex=1\r\n"},
      {"a quoted field that needs no quotes, LF line end", "\"bob\",\"a\",\"\",\"staff\",\"\"\n",
       "[USER=bob]\r\nGroup=staff\r\ntarvex=1\r\n"},
      {"a user name with a blank and a comma", "\"o'brien, pat\",a,,,\r\n",
       "[USER=o'brien, pat]\r\ntarvex=1\r\n"},
  };
  for (const bool from_input : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (from_input ? ", on standard input" : ""));
      WriteFile("vellum.ini", kBefore);
      const std::string batch = "User,Mode,Password,Group,Homedir\r\n" + c.row;
      WriteBatch("jobs.csv", batch);
      StartOptions options;
      if (from_input) options.stdin_path = Path("jobs.csv");
      const ToolResult result =
          RunTarvex({from_input ? "-b-" : "-bjobs.csv"}, options);
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(result.out, "User Add Successful\r\n");
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(ReadFile("vellum.ini"), kBefore + c.section);
    }
  }
}

TEST_F(CsvBatchTest, AnUnusableBatchIsRefusedNamingTheLineAndColumn) {
  const std::string refused =
      RefusalOutput(107, "Bad Parameter - Batch not usable.", "", "", "", "", Path("vellum.ini"));
  struct {
    const char* label;
    std::string batch;
    std::string err;
  } const cases[] = {
      {"an unknown column", "user,mode,Passwd\r\nbob,a,x\r\n",
       "tarvex: batch jobs.csv line 1 column 3: the header names no column a batch takes (User, "
       "Mode, Group, Password, Homedir, Enable, HideHidden, RelPaths, AlwaysAllowLogin, "
       "OneLoginPerIP, LoginMesFile, access1, access2, ...); nothing was written\n"},
      {"a column twice", "User,Mode,Group,group\r\n",
       "tarvex: batch jobs.csv line 1 column 4: the header names the column of column 3 again; "
       "nothing was written\n"},
      {"a row short of a field, after good rows", "User,Mode\r\nbob,a\r\ncarol\r\n",
       "tarvex: batch jobs.csv line 3 column 2: the row has 1 fields, the header 2; nothing was "
       "written\n"},
      {"a quote in an unquoted field", "User,Mode,Password\r\nbob,a,pa\"ss\r\n",
       "tarvex: batch jobs.csv line 2 column 3: a quote inside a field that does not start with "
       "one; nothing was written\n"},
      {"a quote not closed", "User,Mode,Password\r\nbob,a,\"pass\r\ncarol,a,x\r\n",
       "tarvex: batch jobs.csv line 2 column 3: a quote is not closed; nothing was written\n"},
      {"a line break in a value", "User,Mode,Homedir\r\nbob,a,ok\r\ncarol,a,\"/srv/x\r\ny\"\r\n",
       "tarvex: batch jobs.csv line 3 column 3: the field holds a line break (\\x0d): a value is "
       "one line; nothing was written\n"},
      {"a control byte in a password", "User,Mode,Password\r\nbob,a,S3cr\x1b" "et\r\n",
       "tarvex: batch jobs.csv line 2 column 3: the field holds the control byte \\x1b; nothing "
       "was written\n"},
      {"semicolons between the fields", "User;Mode;Password\r\nbob;a;S3cret\r\n",
       "tarvex: batch jobs.csv line 1: the header's fields are separated by semicolons: a batch "
       "takes CSV separated by commas; nothing was written\n"},
      {"a CR alone", "User,Mode\rbob,a\r",
       "tarvex: batch jobs.csv line 1: the line holds the control byte \\x0d (CR) without a line "
       "feed after it: lines end in LF or CR LF; nothing was written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", kBefore);
    WriteBatch("jobs.csv", c.batch);
    const ToolResult result = RunTarvex({"-bjobs.csv"});
    EXPECT_EQ(result.status, 107);
    EXPECT_EQ(result.out, refused);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile("vellum.ini"), kBefore);
    EXPECT_FALSE(HasNewContents());
    // Quiet: the cause stays on standard error for the script.
    const ToolResult quiet = RunTarvex({"-q", "-bjobs.csv"});
    EXPECT_EQ(quiet.status, 107);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, c.err);
    EXPECT_EQ(ReadFile("vellum.ini"), kBefore);
  }
}

// A refused row is named by the line it starts on, as a batch line is, its
// password masked; a test run says what the real run would.
TEST_F(CsvBatchTest, ARefusedRowIsReportedAsItsLineWouldBe) {
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string batch;
    int status;
    std::string out;
    std::string err;
  } const cases[] = {
      {"an add of an existing account", {"-bjobs.csv"},
       "User,Mode,Password,Group\r\nbob,a,S3cret,\"staff,x\"\r\nALICE,add,S3cret,staff\r\n", 103,
       Refusal(103, "User Already Exists", "ALICE", "********", "staff", "a"),
       "tarvex: batch jobs.csv line 3: refused (103); nothing was written\n" +
           std::string(kUserExistsHint)},
      {"a row without a mode", {"-bjobs.csv"}, "User,Mode,Group\r\nbob,a,x\r\ncarol,,y\r\n", 104,
       Refusal(104, "Bad Mode Parameter - Mode not supported.", "carol", "", "y", ""),
       "tarvex: batch jobs.csv line 3: refused (104); nothing was written\n"},
      {"a row without a user", {"-bjobs.csv"}, "Mode,User,Group\r\nc,,x\r\n", 102,
       Refusal(102, "No username specified", "", "", "x", "c"),
       "tarvex: batch jobs.csv line 2: refused (102); nothing was written\n"},
      {"a test run", {"-bjobs.csv", "-t"},
       "User,Mode,Password\r\nbob,a,S3cret\r\nalice,d,\r\n", 0,
       "User Add Successful\r\nUser Delete Successful\r\n",
       "tarvex: test run: nothing was written\n"},
      {"a warning names the column", {"-bjobs.csv"},
       "User,Mode,Enable\r\nbob,a,true\r\n", 0, "User Add Successful\r\n",
       "tarvex: batch jobs.csv line 2: warning: the value of column 3 starts with neither Y nor N: "
       "Enable is stored as NO\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", kBefore);
    WriteBatch("jobs.csv", c.batch);
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    if (c.status != 0 || c.args.size() > 1) {
      EXPECT_EQ(ReadFile("vellum.ini"), kBefore);
    }
  }
}

// A CSV batch's record in the log is a batch's: the command line, the
// file, one result line per row; a refused row's error block with its
// password masked. No password reaches the log.
TEST_F(CsvBatchTest, TheLogHoldsOneRecordAndNoPassword) {
  WriteFile("vellum.ini", "");
  WriteBatch("jobs.csv", "User,Mode,Password\r\nbob,a,First1\r\nbob,c,\"Sec, ond2\"\r\n");
  ASSERT_EQ(RunTarvex({"-bjobs.csv", "-l"}).status, 0);
  const std::string found = ": INI File Found :" + Path("vellum.ini");
  EXPECT_EQ(Unstamped(), Join(Header("-bjobs.csv -l "), {found, ": User Add Successful (bob)",
                                                          ": User Change Successful (bob)"}));

  std::remove(Path("tarvex.log").c_str());
  WriteBatch("jobs.csv", "User,Mode,Password\r\ncarol,a,Third3\r\nbob,a,First1\r\n");
  EXPECT_EQ(RunTarvex({"-bjobs.csv", "-l"}).status, 103);
  EXPECT_EQ(Unstamped(), Join(Join(Header("-bjobs.csv -l "), {found}),
                              ErrorLines(103, "User Already Exists", "bob", "********", "a")));
  EXPECT_EQ(ReadFile("tarvex.log").find("First1"), std::string::npos);
}

// The accounts as a listing prints them (CR LF, quoted where RFC 4180 asks),
// given a Mode column at the end, make the accounts the same options make
// in the line form.
TEST_F(CsvBatchTest, AListingGivenAModeColumnMakesTheSameAccountsAsTheLineForm) {
  const std::string before =
      "[GLOBAL]\r\nVersion=1\r\n[USER=jdoe]\r\nGroup=old\r\nEnable=NO\r\naccess1=/OLD,R\r\n"
      "access2=/OLD2,R\r\naccess3=/KEPT,R\r\ntarvex=1\r\n";
  const std::string listed =
      "User,Group,Homedir,Enable,HideHidden,RelPaths,AlwaysAllowLogin,OneLoginPerIP,"
      "LoginMesFile,access1,access2,access3,Mode\r\n"
      "jdoe,staff,/srv/files/jdoe,YES,NO,YES,NO,YES,/srv/msg/welcome.txt,"
      "\"/SRV/FILES/JDOE,RWMLCDP\",\"/SRV/PUB,RL\",,c\r\n"
      "\"o'brien, pat\",staff,/srv/files/o'brien pat,YES,,,,,,,,\"/SRV/PAT,RWL\",a\r\n"
      "\" lead\",\"staff, ftp\",,NO,,,,,,,,,a\r\n";
  const std::string lines =
      "# the same accounts, one line each\r\n"
      "-mc -ujdoe -gstaff -h/srv/files/jdoe -eYES -xNO -rYES -nNO -oYES "
      "-f/srv/msg/welcome.txt -a/SRV/FILES/JDOE,RWMLCDP -a/SRV/PUB,RL\r\n"
      "-ma \"-uo'brien, pat\" -gstaff \"-h/srv/files/o'brien pat\" -eYES -a -a "
      "\"-a/SRV/PAT,RWL\"\r\n"
      "-ma \"-u lead\" -eNO \"-gstaff, ftp\"\r\n";
  const std::string after =
      "[GLOBAL]\r\nVersion=1\r\n[USER=jdoe]\r\nGroup=staff\r\nEnable=YES\r\n"
      "access1=/SRV/FILES/JDOE,RWMLCDP\r\naccess2=/SRV/PUB,RL\r\naccess3=/KEPT,R\r\ntarvex=1\r\n"
      "Homedir=/srv/files/jdoe\r\nHideHidden=NO\r\nRelPaths=YES\r\nAlwaysAllowLogin=NO\r\n"
      "OneLoginPerIP=YES\r\nLoginMesFile=/srv/msg/welcome.txt\r\n"
      "[USER=o'brien, pat]\r\nGroup=staff\r\nHomedir=/srv/files/o'brien pat\r\nEnable=YES\r\n"
      "access1=\r\naccess2=\r\naccess3=/SRV/PAT,RWL\r\ntarvex=1\r\n"
      "[USER= lead]\r\nGroup=staff, ftp\r\nEnable=NO\r\ntarvex=1\r\n";
  const std::string out =
      "User Change Successful\r\nUser Add Successful\r\nUser Add Successful\r\n";

  for (const auto& [name, batch] : {std::pair{"jobs.txt", lines}, std::pair{"jobs.csv", listed}}) {
    SCOPED_TRACE(name);
    WriteFile("vellum.ini", before);
    WriteBatch(name, batch);
    const ToolResult result = RunTarvex({std::string("-b") + name});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(ReadFile("vellum.ini"), after);
  }
}

// The round trip itself: what -ml prints, given a Mode column of adds and
// fed to an empty file with -b, lists the same again.
TEST_F(CsvBatchTest, AListingFedBackMakesAccountsThatListTheSame) {
  const std::string accounts =
      "[USER=jdoe]\r\nGroup=staff\r\nHomedir=/srv/files/jdoe\r\nEnable=YES\r\n"
      "HideHidden=NO\r\nRelPaths=YES\r\nAlwaysAllowLogin=NO\r\nOneLoginPerIP=YES\r\n"
      "LoginMesFile=/srv/msg/welcome.txt\r\naccess1=/SRV/FILES/JDOE,RWMLCDP\r\n"
      "access2=/SRV/PUB,RL\r\ntarvex=1\r\n"
      "[USER=o'brien, pat]\r\nGroup=\"staff\" ; ftp\r\nHomedir=/srv/files/o'brien pat\r\n"
      "access3=/SRV/PAT,RWL\r\ntarvex=1\r\n"
      "[USER=nokeys]\r\ntarvex=1\r\n";
  WriteFile("vellum.ini", accounts);
  const ToolResult listed = RunTarvex({"-ml"});
  ASSERT_EQ(listed.status, 0) << listed.err;

  std::string batch;
  for (std::size_t start = 0; start < listed.out.size();) {
    const std::size_t end = listed.out.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    batch += listed.out.substr(start, end - start) + (start == 0 ? ",Mode\r\n" : ",a\r\n");
    start = end + 2;
  }
  WriteFile("vellum.ini", "");
  WriteBatch("accounts.csv", batch);
  const ToolResult imported = RunTarvex({"-baccounts.csv"});
  ASSERT_EQ(imported.status, 0) << imported.err << imported.out;
  EXPECT_EQ(imported.out, "User Add Successful\r\nUser Add Successful\r\nUser Add Successful\r\n");
  EXPECT_EQ(RunTarvex({"-ml"}).out, listed.out) << batch;
}

struct RandomColumn {
  std::string name;
  char letter;
  std::vector<std::string> values;
};

// Values both forms can give: no quote (a batch line cannot hold one), no
// control byte.
std::vector<RandomColumn> Columns() {
  const std::vector<std::string> text = {"staff",  "two words", "a=b",  "x,y",  " lead",
                                         "trail ", "semi;colon", "it's", std::string(200, 'v')};
  const std::vector<std::string> yes_no = {"yes", "no", "junk", "Y"};
  const std::vector<std::string> access = {"/srv/a,rwl", "/srv/two words,R", "nocomma",
                                           "C:\\x,rw"};
  return {
      {"User", 'u', {"a", "b", "A", "carol", "Carol", "d e", " "}},
      {"Mode", 'm', {"a", "a", "c", "c", "d", "add", "Change", "x"}},
      {"Password", 'p', {"S3cret", "pass word", " lead", "a,b"}},
      {"Group", 'g', text},
      {"Homedir", 'h', text},
      {"Enable", 'e', yes_no},
      {"HideHidden", 'x', yes_no},
      {"RelPaths", 'r', yes_no},
      {"AlwaysAllowLogin", 'n', yes_no},
      {"OneLoginPerIP", 'o', yes_no},
      {"LoginMesFile", 'f', text},
      {"access1", 'a', access},
      {"access2", 'a', access},
      {"access3", 'a', access},
  };
}

// A field as a spreadsheet may save it: quoted when it must be, and
// sometimes when it need not be.
std::string CsvField(TestRandom& random, const std::string& field) {
  const bool needs = field.find_first_of(",\"") != std::string::npos ||
                     (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  return needs || random.OneIn(5) ? "\"" + field + "\"" : field;
}

std::string RandomFile(TestRandom& random) {
  const std::vector<std::string> users = {"a", "b", "A", "carol", "d e"};
  std::string file;
  for (std::size_t n = random.Below(5); n > 0; --n) {
    if (random.OneIn(4)) {
      file += "[GLOBAL]\r\nVersion=1\r\n";
      continue;
    }
    file += "[USER=" + random.Pick(users) + "]\r\n";
    for (std::size_t k = random.Below(4); k > 0; --k)
      file += random.Pick<std::string>({"Group=x", "Password=$old", "tarvex=1", "Group=",
                                        "access2=/A,R", "access4=/B,R"}) +
              "\r\n";
  }
  return file;
}

// Standard error without the warnings, which name a cell by its column and
// a word by its place.
std::string WithoutWarnings(const std::string& err, std::size_t& warnings) {
  std::string kept;
  warnings = 0;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    end = end == std::string::npos ? err.size() : end + 1;
    const std::string line = err.substr(at, end - at);
    if (line.find(": warning: ") != std::string::npos)
      ++warnings;
    else
      kept += line;
    at = end;
  }
  return kept;
}

// Random rows against the same operations as batch lines, over random
// account files: the same status, output, refusals and file bytes. The seeds
// are fixed; TARVEX_DIFFERENTIAL_SEED=N tries others. A failure shows its
// seed and both batches.
TEST_F(CsvBatchTest, ARowIsCarriedOutAsItsLineWouldBe) {
  unsigned first_seed = 1;
  if (const char* seed = std::getenv("TARVEX_DIFFERENTIAL_SEED"))
    first_seed = static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
  const std::vector<RandomColumn> all = Columns();
  for (unsigned seed = first_seed; seed < first_seed + static_cast<unsigned>(kDifferentialCases);
       ++seed) {
    TestRandom random(seed);
    const std::string before = RandomFile(random);

    // A header of some of the columns, in any order and letter case; the
    // access columns from 1 without a gap.
    std::vector<RandomColumn> header;
    const std::size_t access_count = random.Below(4);
    for (const RandomColumn& column : all) {
      const bool access = column.letter == 'a';
      if (access ? column.name.back() - '0' <= static_cast<int>(access_count)
                 : (column.letter == 'u' || column.letter == 'm') ? !random.OneIn(10)
                                                                    : random.OneIn(3))
        header.push_back(column);
    }
    if (header.empty()) header.push_back(all.front());
    random.Shuffle(header);
    const std::string line_end = random.OneIn(3) ? "\n" : "\r\n";
    std::string csv = random.OneIn(3) ? "\xEF\xBB\xBF" : "";
    for (std::size_t i = 0; i < header.size(); ++i) {
      std::string name = header[i].name;
      if (random.OneIn(4))
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (i > 0) csv += ',';
      csv += CsvField(random, name);
    }
    csv += line_end;
    // The line form: a comment in the header's place keeps the numbers.
    std::string lines = "# header" + line_end;

    for (std::size_t n = 1 + random.Below(6); n > 0; --n) {
      std::vector<std::string> cells;
      for (const RandomColumn& column : header)
        cells.push_back(random.OneIn(3) ? "" : random.Pick(column.values));
      // Access entries in number order; an empty one before a filled one
      // is "-a" alone.
      std::vector<std::string> access(access_count);
      std::vector<std::string> words;
      for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i].letter == 'a')
          access[static_cast<std::size_t>(header[i].name.back() - '1')] = cells[i];
        else if (!cells[i].empty())
          words.push_back(std::string("\"-") + header[i].letter + cells[i] + "\"");
      }
      while (!access.empty() && access.back().empty()) access.pop_back();
      // The options in any order, but the access entries in theirs: the
      // line form numbers them as they come.
      random.Shuffle(words);
      std::size_t after = 0;  // past the access entry before
      for (const std::string& entry : access) {
        const std::size_t at = after + random.Below(words.size() - after + 1);
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), "\"-a" + entry + "\"");
        after = at + 1;
      }
      std::string line;
      for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += word;
      }
      lines += line + line_end;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) csv += ',';
        csv += CsvField(random, cells[i]);
      }
      csv += line_end;
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + "\nfile: " + ::testing::PrintToString(before) +
                 "\nlines:\n" + lines + "\ncsv:\n" + csv);

    // One batch name for both, as messages show it; each form run alike,
    // with -t and without.
    for (const bool test_run : {true, false}) {
      SCOPED_TRACE(test_run ? "the CSV batch with -t" : "the CSV batch");
      const std::vector<std::string> args =
          test_run ? std::vector<std::string>{"-bjobs", "-t"} : std::vector<std::string>{"-bjobs"};
      WriteFile("vellum.ini", before);
      WriteBatch("jobs", lines);
      const ToolResult expected = RunTarvex(args);
      const std::string after = ReadFile("vellum.ini");
      std::size_t expected_warnings = 0;
      const std::string expected_err = WithoutWarnings(expected.err, expected_warnings);

      WriteFile("vellum.ini", before);
      WriteBatch("jobs", csv);
      const ToolResult result = RunTarvex(args);
      EXPECT_EQ(result.status, expected.status) << result.err;
      EXPECT_EQ(result.out, expected.out);
      std::size_t warnings = 0;
      EXPECT_EQ(WithoutWarnings(result.err, warnings), expected_err);
      EXPECT_EQ(warnings, expected_warnings);
      EXPECT_EQ(ReadFile("vellum.ini"), after);
      if (test_run) {
        EXPECT_EQ(after, before);
      }
    }
    if (HasFailure()) return;
  }
}

}  // namespace
