// Listing the accounts (-ml) and verifying a password (-mv) as a user runs
// them: what is read, what is printed, the refusals, and that nothing is
// written.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/log_fixture.h"

namespace {

// Every list starts with these column names, in this order, whatever order the keys have in the
// file. The password is never a column. Access columns are appended after the last one, as in
// ",access1,access2".
const std::string kHeader =
    "User,Group,Homedir,Enable,HideHidden,RelPaths,AlwaysAllowLogin,OneLoginPerIP,LoginMesFile";

// Adds only the library swap below; the file, run and refusal helpers it uses come from LogTest.
class ReadingModesTest : public LogTest {
 protected:
  // Puts the stand-in password library, which cannot verify, in the real
  // one's place.
  void UseStandInLibrary() const {
    // The copy overwrites whatever library file is already there and stays until something writes
    // over it. So each test that swaps it must write the saved library back for the cases that
    // need real verification.
    std::filesystem::copy_file(STAND_IN_PASSWD, Path(PASSWD_LIBRARY_NAME),
                               std::filesystem::copy_options::overwrite_existing);
  }
};

// Each case rewrites the account file and then lists it. Status 0 and an empty standard error are
// expected for every case. Columns follow kHeader, not the file. For amy, the keys come in the
// order Homedir, OneLoginPerIP, HideHidden, RelPaths, AlwaysAllowLogin but print as
// ",/home/amy,,YES,NO,YES,NO,". In the access case the highest number is 4, so columns access1 to
// access4 appear. access0, access05, accessx and the empty access6 add none.
TEST_F(ReadingModesTest, TheListShowsTheAccountsAsTheServerReadsThem) {
  struct {
    const char* label;
    std::string ini;
    std::vector<std::string> args;
    std::string out;
  } const cases[] = {
      {"no account: the header alone", "[GLOBAL]\r\nVersion=1\r\n", {"-ml"}, kHeader + "\r\n"},
      {"accounts in file order, keys in the update's order, the password never",
       "[USER=zed]\r\nPassword=$6$salt$hash\r\nLoginMesFile=motd.txt\r\nGroup=staff\r\n"
       "Enable=YES\r\ntarvex=1\r\n[GLOBAL]\r\nPassword=x\r\n[USER=amy]\r\nHomedir=/home/amy\r\n"
       "OneLoginPerIP=NO\r\nHideHidden=YES\r\nRelPaths=NO\r\nAlwaysAllowLogin=YES\r\n",
       {"-ml"},
       kHeader + "\r\nzed,staff,,YES,,,,,motd.txt\r\namy,,/home/amy,,YES,NO,YES,NO,\r\n"},
      {"quoted where a field holds a comma, a quote or blanks at its ends (blanks after the "
       "\"=\" of a header are the name's)",
       "[USER=a b]\r\nGroup=x,y\r\nHomedir=C:\\my \"files\"\r\nLoginMesFile=\" motd \"\r\n"
       "[USER= c ]\r\nGroup=\t plain \t\r\n",
       {"-ml"},
       kHeader + "\r\na b,\"x,y\",\"C:\\my \"\"files\"\"\",,,,,,\" motd \"\r\n"
                 "\" c\",plain,,,,,,,\r\n"},
      {"the first section of a name and the first copy of a key",
       "[USER=bob]\r\nGroup=first\r\ngroup=second\r\n[user=BOB]\r\nGroup=third\r\n"
       "Homedir=/x\r\n",
       {"-ml"}, kHeader + "\r\nbob,first,,,,,,,\r\n"},
      {"comments, lines without =, values of blanks and empty quotes are no values",
       "[USER=eve]\r\n;Group=hidden\r\njunk\r\nGroup=   \r\nHomedir=\"\"\r\nEnable = YES \r\n",
       {"-ml"}, kHeader + "\r\neve,,,YES,,,,,\r\n"},
      {"access columns up to the highest number listed",
       "[USER=a]\r\naccess2=/B,RW\r\n[USER=b]\r\nACCESS1=/A,R\r\naccess4=/D,L\r\naccess0=/Z\r\n"
       "access05=/Z\r\naccessx=/Z\r\naccess6=\r\n",
       {"-ml"},
       kHeader + ",access1,access2,access3,access4\r\na,,,,,,,,,,\"/B,RW\",,\r\n"
                 "b,,,,,,,,,\"/A,R\",,,\"/D,L\"\r\n"},
      {"-u: one account, letter case ignored, spaces after the name too",
       "[USER=JDoe]\r\nGroup=staff\r\naccess1=/A\r\n[USER=other]\r\naccess3=/C\r\n",
       {"-ml", "-ujdoe  "}, kHeader + ",access1\r\nJDoe,staff,,,,,,,,/A\r\n"},
      {"-g: the accounts of one group, letter case ignored",
       "[USER=a]\r\nGroup=Staff\r\n[USER=b]\r\nGroup=guests\r\naccess2=/B\r\n[USER=c]\r\n"
       "Group=staff\r\n",
       {"-ml", "-gstaff"}, kHeader + "\r\na,Staff,,,,,,,\r\nc,staff,,,,,,,\r\n"},
      {"a later section of a listed name widens no column and joins no group",
       "[USER=a]\r\naccess1=/A\r\n[user=A]\r\naccess3=/C\r\nGroup=staff\r\n[USER=b]\r\n"
       "Group=staff\r\naccess2=/B\r\n[USER=A]\r\naccess4=/D\r\n",
       {"-ml"},
       kHeader + ",access1,access2\r\na,,,,,,,,,/A,\r\nb,staff,,,,,,,,,/B\r\n"},
      {"the same with -g", "[USER=a]\r\nGroup=guests\r\n[user=A]\r\nGroup=staff\r\n"
       "access3=/C\r\n[USER=b]\r\nGroup=staff\r\n",
       {"-ml", "-gstaff"}, kHeader + "\r\nb,staff,,,,,,,\r\n"},
      {"-g that finds nobody: the header alone", "[USER=a]\r\nGroup=staff\r\n",
       {"-ml", "-gnobody"}, kHeader + "\r\n"},
      {"-u of an account of another group than -g: the header alone",
       "[USER=a]\r\nGroup=staff\r\n", {"-ml", "-ua", "-gguests"}, kHeader + "\r\n"},
      {"LF line ends and no final line break", "[USER=a]\nGroup=x\n[USER=b]\nGroup=y",
       {"-ml"}, kHeader + "\r\na,x,,,,,,,\r\nb,y,,,,,,,\r\n"},
      {"quiet: nothing", "[USER=a]\r\nGroup=x\r\n", {"-ml", "-q"}, ""},
  };
  // Cases share one folder. They stay independent only because each writes vellum.ini afresh
  // before running.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", c.ini);
    // Called without run options, so standard input is not redirected for any list case.
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
  }
}

// The stored password is made by the tool itself, through an add run. The cases then verify
// against the text the library produced rather than one written by hand. nopass has no Password
// key, and odd holds "*", a text the library cannot check.
TEST_F(ReadingModesTest, APasswordIsVerifiedAgainstTheStoredOne) {
  WriteFile("vellum.ini", "[USER=nopass]\r\nGroup=staff\r\n[USER=odd]\r\nPassword=*\r\n");
  // Added as "JDoe" but verified as "jdoe" and "JDOE", so the account lookup ignores letter case.
  // The wrong-password case differs only by "s", so the password comparison does not.
  ASSERT_EQ(RunTarvex({"-ma", "-uJDoe", "-pS3cret word"}).status, 0);
  WriteFile("input.txt", "S3cret word\n");
  StartOptions from_input;
  // Feeds the same password to the "-s" case through standard input instead of the command line.
  from_input.stdin_path = Path("input.txt");
  const std::string no_verify = "tarvex: the password library cannot verify passwords\n";
  struct {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string out;
    // Both defaults hold unless a case sets them. Most cases expect nothing on standard error, and
    // only the last two swap the library.
    std::string err = "";
    bool stand_in = false;
  } const cases[] = {
      {"the password of -p", {"-mv", "-ujdoe", "-pS3cret word"}, 0, "Password Verified\r\n"},
      {"the password of -s", {"-mv", "-s", "-uJDOE"}, 0, "Password Verified\r\n"},
      {"quiet", {"-mv", "-ujdoe", "-pS3cret word", "-q"}, 0, ""},
      {"a wrong password", {"-mv", "-ujdoe", "-ps3cret word"}, 109,
       Refusal(109, "Password Does Not Match", "jdoe", "s3cret word", "", "v")},
      {"an account without a password matches none", {"-mv", "-unopass", "-px"}, 109,
       Refusal(109, "Password Does Not Match", "nopass", "x", "", "v")},
      {"no account", {"-mv", "-ujane", "-pS3cret word"}, 108,
       Refusal(108, "User Not Found", "jane", "S3cret word", "", "v")},
      {"no user name", {"-mv", "-pS3cret word"}, 102,
       Refusal(102, "No username specified", "", "S3cret word", "", "v")},
      {"no password", {"-mv", "-ujdoe"}, 106,
       Refusal(106, "Bad Parameter - Password not usable.", "jdoe", "", "", "v"),
       "tarvex: password not usable: there is no password to verify; give it with \"-p\" or "
       "\"-s\"\n"},
      {"a stored text the library does not know", {"-mv", "-uodd", "-px"}, 106,
       Refusal(106, "Bad Parameter - Password not usable.", "odd", "x", "", "v"),
       "tarvex: the password library cannot verify the password stored for this account\n"},
      {"a library that cannot verify", {"-mv", "-ujdoe", "-pS3cret word"}, 106,
       Refusal(106, "Bad Parameter - Password not usable.", "jdoe", "S3cret word", "", "v"),
       no_verify, true},
      {"a library that cannot verify, for an account that is not there",
       {"-mv", "-ujane", "-px"}, 106,
       Refusal(106, "Bad Parameter - Password not usable.", "jane", "x", "", "v"), no_verify,
       true},
      {"options the mode does not read are warned of", {"-mv", "-ujdoe", "-pS3cret word",
       "-gstaff", "-eyes"}, 0, "Password Verified\r\n",
       "tarvex: warning: \"-g\" is not read when verifying a password and is ignored\n"
       "tarvex: warning: \"-e\" is not read when verifying a password and is ignored\n"},
  };
  // The real library is read once, before any case can replace it. Every case without stand_in
  // writes these bytes back, so a swap in one case never carries into the next, whatever the
  // order.
  const std::string library = ReadFile(PASSWD_LIBRARY_NAME);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.stand_in)
      UseStandInLibrary();
    else
      WriteFile(PASSWD_LIBRARY_NAME, library);
    // Relies on "-s" sitting second in its case's argument list. Only that case gets input.txt on
    // standard input.
    const bool input = c.args[1] == "-s";
    const ToolResult result = input ? RunTarvex(c.args, from_input) : RunTarvex(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

// The mode letter in each block is "l". A user name holding "]" is refused with 105 before any
// lookup takes place.
TEST_F(ReadingModesTest, RefusalsOfTheList) {
  struct {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err = "";
  } const cases[] = {
      {"-u of no account: nothing listed", {"-ml", "-ujane"}, 108,
       Refusal(108, "User Not Found", "jane", "", "", "l")},
      {"a user name that cannot name an account", {"-ml", "-ua]b"}, 105,
       Refusal(105, "Bad Parameter - Character not allowed.", "a]b", "", "", "l"),
       "tarvex: \"-u\" holds the byte \"]\", which cannot be written into the account file\n"},
      {"options the mode does not read are warned of", {"-ml", "-ujane", "-pX", "-hh"}, 108,
       Refusal(108, "User Not Found", "jane", "X", "", "l"),
       "tarvex: warning: \"-p\" is not read when listing accounts and is ignored\n"
       "tarvex: warning: \"-h\" is not read when listing accounts and is ignored\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The file holds only jdoe, so "-ujane" finds no account and gives 108.
    WriteFile("vellum.ini", "[USER=jdoe]\r\nGroup=staff\r\n");
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

// One stray access number would widen every row: keys numbered above 1000
// get no column, and standard error says so.
TEST_F(ReadingModesTest, AccessKeysAboveTheLimitGetNoColumn) {
  // Only access2 counts towards the width, so the columns stop at access2. access1001 would
  // otherwise have made 1001 columns.
  WriteFile("vellum.ini", "[USER=a]\r\naccess1001=/far\r\naccess2=/near\r\n");
  const ToolResult result = RunTarvex({"-ml"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kHeader + ",access1,access2\r\na,,,,,,,,,,/near\r\n");
  EXPECT_EQ(result.err, "tarvex: warning: access keys numbered above 1000 are not listed\n");
}

// An empty ini means the case runs with no account file at all.
TEST_F(ReadingModesTest, TheFileIsReadOnlyAsAnUpdateReadsIt) {
  struct {
    const char* label;
    std::string ini;  // empty: no file
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } const cases[] = {
      {"no account file", "", {"-ml"}, 101,
       Refusal(101, "INI File Not Found", "", "", "", "l"), MissingFileHints()},
      {"no account file to verify in", "", {"-mv", "-ujdoe", "-px"}, 101,
       Refusal(101, "INI File Not Found", "jdoe", "x", "", "v"), MissingFileHints()},
      {"a UTF-16 file is not read as 8-bit text",
       std::string("\xff\xfe[\0U\0S\0E\0R\0=\0a\0]\0\r\0\n\0", 22), {"-ml"}, 217, "",
       "tarvex: cannot read a UTF-16 file: " + Path("vellum.ini") + "\n"},
      {"nor to verify in", std::string("\xff\xfe[\0U\0S\0E\0R\0=\0a\0]\0\r\0\n\0", 22),
       {"-mv", "-ua", "-px"}, 217, "",
       "tarvex: cannot read a UTF-16 file: " + Path("vellum.ini") + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Removed first, so a file left by the previous case cannot stand in for "no file".
    std::filesystem::remove(Path("vellum.ini"));
    if (!c.ini.empty()) WriteFile("vellum.ini", c.ini);
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, c.status);
    // A 217 run prints "Runtime error 217 at " followed by text that is not fixed. rfind at
    // position 0 is a starts-with test, so only that prefix is compared.
    if (c.status == 217)
      EXPECT_EQ(result.out.rfind("Runtime error 217 at ", 0), 0u) << result.out;
    else
      EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

// Neither mode takes the lock or writes: no lock file, no new contents, the
// file's bytes and time as they were. A batch cannot ask for them.
TEST_F(ReadingModesTest, NothingIsWrittenAndABatchCannotAskForThem) {
  // The stored password "*" lets the verify runs reach the library without a real stored hash.
  const std::string before = "[USER=jdoe]\r\nGroup=staff\r\nPassword=*\r\n";
  WriteFile("vellum.ini", before);
  // The time is set two days back. Any write during the runs, even one that rewrote the same
  // bytes, would move it towards the current time and fail the time check.
  std::filesystem::last_write_time(
      Path("vellum.ini"), std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  const auto old_time = std::filesystem::last_write_time(Path("vellum.ini"));
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-ml"}, {"-ml", "-ujdoe"}, {"-ml", "-ujane"},
                                             {"-mv", "-ujdoe", "-px"}, {"-mv", "-ujane", "-px"}}) {
    SCOPED_TRACE(args.back());
    // The status is ignored here. Found and missing accounts are both tried, and only the absence
    // of side effects is checked.
    RunTarvex(args);
    EXPECT_EQ(ReadFile("vellum.ini"), before);
    EXPECT_EQ(std::filesystem::last_write_time(Path("vellum.ini")), old_time);
    EXPECT_FALSE(Exists("vellum.ini.lock"));
    EXPECT_FALSE(HasNewContents());
  }

  // The error block shows the line's user and mode as given.
  for (const auto& [line, block] :
       {std::pair{std::string("-ml"), Refusal(107, "Bad Parameter - Batch not usable.", "", "", "",
                                              "l")},
        std::pair{std::string("-mv -ujdoe -px"),
                  Refusal(107, "Bad Parameter - Batch not usable.", "jdoe", "********", "", "v")}}) {
    SCOPED_TRACE(line);
    // The first batch line is a valid change. Because the result is 107 and the file stays as it
    // was, that line is not written either, and the whole batch is refused. line.substr(2, 1) is
    // the mode letter: "l" for "-ml", "v" for "-mv -ujdoe -px".
    WriteFile("jobs.txt", "-mc -ujdoe -gusers\n" + line + "\n");
    const ToolResult result = RunTarvex({"-bjobs.txt"});
    EXPECT_EQ(result.status, 107);
    EXPECT_EQ(result.out, block);
    EXPECT_EQ(result.err,
              "tarvex: batch jobs.txt line 2: a batch line cannot list accounts or verify a "
              "password (\"-m" + line.substr(2, 1) + "\"): run it on its own\n"
              "tarvex: batch jobs.txt line 2: refused (107); nothing was written\n");
    EXPECT_EQ(ReadFile("vellum.ini"), before);
  }
}

TEST_F(ReadingModesTest, TheLogRecordsTheRunWithThePasswordMasked) {
  // Starting from an empty file, the add below needs no prior account.
  WriteFile("vellum.ini", "");
  ASSERT_EQ(RunTarvex({"-ma", "-ujdoe", "-pS3cret"}).status, 0);
  // Removing the log after the add leaves only the three -l runs in it.
  std::filesystem::remove(Path("tarvex.log"));
  ASSERT_EQ(RunTarvex({"-mv", "-ujdoe", "-pS3cret", "-l"}).status, 0);
  ASSERT_EQ(RunTarvex({"-mv", "-ujdoe", "-pwrong", "-l"}).status, 109);
  ASSERT_EQ(RunTarvex({"-ml", "-l"}).status, 0);
  const std::string found = ": INI File Found :" + Path("vellum.ini");
  // The password shows as eight stars whether it was "S3cret" (6 bytes) or "wrong" (5), so the
  // mask does not reveal its length. Each run logs its header and then the file-found line. After
  // that come the success line, the error lines of the 109 refusal, or "Account List Successful
  // ()".
  std::vector<std::string> expected = Header("-mv -ujdoe -p******** -l ");
  expected = Join(expected, {found, ": Password Verified (jdoe)"});
  expected = Join(expected, Header("-mv -ujdoe -p******** -l "));
  expected = Join(expected, {found});
  expected = Join(expected, ErrorLines(109, "Password Does Not Match", "jdoe", "********", "v"));
  expected = Join(expected, Header("-ml -l "));
  expected = Join(expected, {found, ": Account List Successful ()"});
  EXPECT_EQ(Unstamped(), expected);
}

}  // namespace
