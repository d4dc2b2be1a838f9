// Adding, changing and deleting accounts as a user sees it: the account file
// before and after, the output and the exit status, and the password library.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/stored_password.h"
#include "tests/tool_fixture.h"

namespace {

// Two accounts around the one the cases work on.
const std::string kBefore =
    "[GLOBAL]\r\nVersion=1\r\n"
    "[USER=alice]\r\nGroup=staff\r\ntarvex=1\r\n"
    "[USER=jdoe]\r\nGroup=staff\r\nHomedir=/home/jdoe\r\nEnable=YES\r\n"
    "access1=/A,R\r\naccess2=/B,R\r\naccess3=/C,R\r\naccess4=/D,R\r\ntarvex=1\r\n"
    "[USER=zed]\r\nGroup=guests\r\ntarvex=1\r\n";

// kBefore with jdoe's whole section gone: the file a delete of jdoe must leave, and the start for
// adds that must put jdoe after zed, at the end.
const std::string kWithoutJdoe =
    "[GLOBAL]\r\nVersion=1\r\n"
    "[USER=alice]\r\nGroup=staff\r\ntarvex=1\r\n"
    "[USER=zed]\r\nGroup=guests\r\ntarvex=1\r\n";

// kBefore with jdoe's section lines replaced by these.
std::string WithJdoe(const std::string& lines) {
  // Only jdoe's lines vary; they must end in \r\n themselves, and written sections end with
  // tarvex=1, so the lines passed here do too.
  return "[GLOBAL]\r\nVersion=1\r\n"
         "[USER=alice]\r\nGroup=staff\r\ntarvex=1\r\n"
         "[USER=jdoe]\r\n" + lines +
         "[USER=zed]\r\nGroup=guests\r\ntarvex=1\r\n";
}

const std::string kJdoeLines =
    "Group=staff\r\nHomedir=/home/jdoe\r\nEnable=YES\r\n"
    "access1=/A,R\r\naccess2=/B,R\r\naccess3=/C,R\r\naccess4=/D,R\r\ntarvex=1\r\n";

// The run-time error line: the status and eight upper-case hexadecimal digits.
bool IsRuntimeErrorLine(const std::string& text) {
  // The length check comes first, so the compare and substr after it never reach past the end; the
  // length is the head, eight digits and CR LF. For example "Runtime error 217 at 0012ABCD\r\n"
  // passes, while lower-case digits, seven digits or a bare line feed fail.
  const std::string head = "Runtime error 217 at ";
  return text.size() == head.size() + 10 && text.compare(0, head.size(), head) == 0 &&
         text.substr(head.size(), 8).find_first_not_of("0123456789ABCDEF") == std::string::npos &&
         text.compare(head.size() + 8, 2, "\r\n") == 0;
}

// Adds to ToolTest what these cases read back: the stored password of an account in vellum.ini,
// and the library swap with its log of calls.
class UpdateTest : public ToolTest {
 protected:
  // Reads the file again on each call, so it sees what the latest run wrote.
  std::string StoredPassword(const std::string& user) const {
    return StoredPasswordOf(ReadFile("vellum.ini"), user);
  }

  // Puts the stand-in password library in the real one's place.
  void UseStandInLibrary() const {
    // WithoutThePasswordLibraryTheToolDoesNotStart removes a library it finds at this path, so one
    // sits there already; without overwrite_existing, copy_file would throw here.
    std::filesystem::copy_file(STAND_IN_PASSWD, Path(PASSWD_LIBRARY_NAME),
                               std::filesystem::copy_options::overwrite_existing);
  }

  // The plain passwords the stand-in library was called with.
  std::string StandInCalls() const { return ReadFile("make-password-calls"); }
};

// Console lines end in CR LF, while the warnings on standard error end in a bare line feed.
const char kAdded[] = "User Add Successful\r\n";
const char kChanged[] = "User Change Successful\r\n";
const char kDeleted[] = "User Delete Successful\r\n";

// The table fixes these rules. A new section's keys follow a fixed order, whatever the command
// line's: Group, Homedir, Enable, HideHidden, RelPaths, AlwaysAllowLogin, OneLoginPerIP,
// LoginMesFile, then the access keys. Access entries from -a or -A are upper-cased, user names
// match regardless of case, a section of empty values is no account, and delete drops the section
// whatever else is given.
TEST_F(UpdateTest, AddChangeAndDelete) {
  // err defaults to empty, so a case that omits it fails on any unexpected warning. Change keeps
  // the keys it is not given: "-a/new1,rw" then "-a" rewrite access1 to /NEW1,RW and access2 to
  // empty, while access3 and access4 stay.
  struct {
    const char* label;
    std::string before;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string after;
    std::string err = "";  // the warnings on standard error
  } const cases[] = {
      {"a new user with only -u gets the marker alone", kBefore, {"-ma", "-unew"}, 0, kAdded,
       kBefore + "[USER=new]\r\ntarvex=1\r\n"},
      {"keys go in their fixed order, whatever the command line's", kWithoutJdoe,
       {"-a/x,r", "-fmotd.txt", "-oNo", "-ntrue", "-rY", "-xno", "-eyes", "-h/home/jdoe",
        "-gstaff", "-ujdoe", "-ma", "-A/y/Z,rwl"},
       0, kAdded,
       kWithoutJdoe +
           "[USER=jdoe]\r\nGroup=staff\r\nHomedir=/home/jdoe\r\nEnable=YES\r\n"
           "HideHidden=NO\r\nRelPaths=YES\r\nAlwaysAllowLogin=NO\r\nOneLoginPerIP=NO\r\n"
           "LoginMesFile=motd.txt\r\naccess1=/X,R\r\naccess2=/Y/Z,RWL\r\ntarvex=1\r\n",
       "tarvex: warning: \"-ntrue\" starts with neither Y nor N: AlwaysAllowLogin is stored as "
       "NO\n"},
      {"values keep their case, blanks and equals signs", kWithoutJdoe,
       {"-ma", "-ujdoe", "-gStaff Team", "-hC:\\Home Dirs\\jdoe=1"}, 0, kAdded,
       kWithoutJdoe + "[USER=jdoe]\r\nGroup=Staff Team\r\nHomedir=C:\\Home Dirs\\jdoe=1\r\n"
                      "tarvex=1\r\n"},
      {"add over an existing account is refused", kBefore, {"-ma", "-ujdoe", "-gother"}, 103,
       Refusal(103, "User Already Exists", "jdoe", "", "other", "a"), kBefore, kUserExistsHint},
      {"names match without regard to case", kBefore, {"-ma", "-uJDOE"}, 103,
       Refusal(103, "User Already Exists", "JDOE", "", "", "a"), kBefore, kUserExistsHint},
      {"a quiet refusal prints nothing", kBefore, {"-ma", "-ujdoe", "-q"}, 103, "", kBefore},
      {"a section of empty values is no account", "[USER=jdoe]\r\nGroup=\r\n",
       {"-ma", "-ujdoe", "-eyes"}, 0, kAdded,
       "[USER=jdoe]\r\nGroup=\r\nEnable=YES\r\ntarvex=1\r\n"},
      {"change writes the keys given and keeps the rest", kBefore, {"-mc", "-ujdoe", "-gother"},
       0, kChanged, WithJdoe("Group=other\r\nHomedir=/home/jdoe\r\nEnable=YES\r\n"
                             "access1=/A,R\r\naccess2=/B,R\r\naccess3=/C,R\r\n"
                             "access4=/D,R\r\ntarvex=1\r\n")},
      {"change of a missing account creates it", kWithoutJdoe, {"-mc", "-ujdoe", "-gstaff"}, 0,
       kChanged, kWithoutJdoe + "[USER=jdoe]\r\nGroup=staff\r\ntarvex=1\r\n"},
      {"a switch not starting with Y is NO", kBefore, {"-mc", "-ujdoe", "-ejunk"}, 0, kChanged,
       WithJdoe("Group=staff\r\nHomedir=/home/jdoe\r\nEnable=NO\r\naccess1=/A,R\r\n"
                "access2=/B,R\r\naccess3=/C,R\r\naccess4=/D,R\r\ntarvex=1\r\n"),
       "tarvex: warning: \"-ejunk\" starts with neither Y nor N: Enable is stored as NO\n"},
      {"a switch starting with y is YES", "[USER=jdoe]\r\nEnable=NO\r\n",
       {"-mc", "-ujdoe", "-ey"}, 0, kChanged, "[USER=jdoe]\r\nEnable=YES\r\ntarvex=1\r\n"},
      {"given access entries replace the first keys, the higher ones stay", kBefore,
       {"-mc", "-ujdoe", "-a/new1,rw", "-a"}, 0, kChanged,
       WithJdoe("Group=staff\r\nHomedir=/home/jdoe\r\nEnable=YES\r\naccess1=/NEW1,RW\r\n"
                "access2=\r\naccess3=/C,R\r\naccess4=/D,R\r\ntarvex=1\r\n"),
       "tarvex: warning: \"-a\" has no value: it writes an empty access entry\n"},
      {"delete removes the section alone, whatever else is given", kBefore,
       {"-md", "-ujdoe", "-a/x,r", "-gother", "-eyes", "-pS3cret"}, 0, kDeleted, kWithoutJdoe},
      {"delete of a missing user succeeds", kWithoutJdoe, {"-md", "-ujdoe"}, 0, kDeleted,
       kWithoutJdoe},
      {"a quiet run prints nothing", kWithoutJdoe, {"-ma", "-ujdoe", "-q"}, 0, "",
       kWithoutJdoe + "[USER=jdoe]\r\ntarvex=1\r\n"},
      {"no user name in add mode", kBefore, {"-ma", "-gstaff"}, 102,
       Refusal(102, "No username specified", "", "", "staff", "a"), kBefore},
      {"no user name in change mode", kBefore, {"-mc", "-u"}, 102,
       Refusal(102, "No username specified", "", "", "", "c"), kBefore,
       "tarvex: warning: \"-u\" has no value and is ignored\n"},
      {"no user name in delete mode", kBefore, {"-md", "-pS3cret"}, 102,
       Refusal(102, "No username specified", "", "S3cret", "", "d"), kBefore},
      {"a user name of blanks only is no user name", kBefore, {"-ma", "-u   ", "-gstaff"}, 102,
       Refusal(102, "No username specified", "   ", "", "staff", "a"), kBefore},
      {"blanks only in delete mode", "[USER=]\r\nGroup=staff\r\n", {"-md", "-u "}, 102,
       Refusal(102, "No username specified", " ", "", "", "d"), "[USER=]\r\nGroup=staff\r\n"},
  };
  // The cases share one folder, so each writes its own vellum.ini first and never sees the file
  // the previous case left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", c.before);
    const ToolResult result = RunTarvex(c.args);
    // Refusals end 102 for a missing or blank user name and 103 for an add over an existing
    // account; a quiet refusal keeps the status but prints nothing.
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    // The whole file is compared byte for byte, so a refused run must leave it exactly as written,
    // and a successful one may change nothing outside its own section.
    EXPECT_EQ(ReadFile("vellum.ini"), c.after);
  }
}

// Each run starts from kBefore and must leave it unchanged; standard error is not compared here.
TEST_F(UpdateTest, TextsThatWouldBreakTheFileAreRefused) {
  // The refusal echoes the user name and group as given, control bytes included, as the first two
  // cases show.
  const std::string refused = "Bad Parameter - Character not allowed.";
  struct {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string out;
  } const cases[] = {
      {"line feed in the user name", {"-ma", "-ux\n[USER=admin]"}, 105,
       Refusal(105, refused, "x\n[USER=admin]", "", "", "a")},
      {"carriage return in the group", {"-mc", "-ujdoe", "-gstaff\rGroup=admin"}, 105,
       Refusal(105, refused, "jdoe", "", "staff\rGroup=admin", "c")},
      {"tab in the home directory", {"-ma", "-unew", "-h/home\tx"}, 105,
       Refusal(105, refused, "new", "", "", "a")},
      {"DEL in the message file", {"-ma", "-unew", "-fmotd\x7f"}, 105,
       Refusal(105, refused, "new", "", "", "a")},
      {"escape in a later access entry", {"-mc", "-ujdoe", "-a/x,r", "-a/y\x1b,r"}, 105,
       Refusal(105, refused, "jdoe", "", "", "c")},
      {"a bracket would end the section name", {"-ma", "-ua]b"}, 105,
       Refusal(105, refused, "a]b", "", "", "a")},
      {"a bracket in delete mode", {"-md", "-ujdoe]"}, 105,
       Refusal(105, refused, "jdoe]", "", "", "d")},
      {"a control character in delete mode", {"-md", "-ujdoe\x01"}, 105,
       Refusal(105, refused, "jdoe\x01", "", "", "d")},
      {"a quiet refusal prints nothing", {"-ma", "-ux\ny", "-q"}, 105, ""},
      {"a missing user name comes first", {"-ma", "-gx\ny"}, 102,
       Refusal(102, "No username specified", "", "", "x\ny", "a")},
      {"an existing account is not looked at first", {"-ma", "-ujdoe", "-gx\ny"}, 105,
       Refusal(105, refused, "jdoe", "", "x\ny", "a")},
  };
  // The order of checks shows here: a missing user name (102) is reported before a bad character,
  // and a bad character (105) before the existing account jdoe, which would give 103.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", kBefore);
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    // kBefore rather than a per-case file: no refused text may change the file, not even jdoe's
    // existing section.
    EXPECT_EQ(ReadFile("vellum.ini"), kBefore);
  }
}

// The other side of the rule: in delete mode only the user name is checked, so a line feed in -g
// and a tab in -a pass, and an opening bracket and bytes above 127 are written as they are.
TEST_F(UpdateTest, TextsThatStayOnTheirLineAreAccepted) {
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string after;
  } const cases[] = {
      {"in delete mode only the user name counts", {"-md", "-ujdoe", "-gx\ny", "-a\t"},
       kWithoutJdoe},
      {"an opening bracket and bytes above 127",
       {"-ma", "-ua[b\xe9", "-g\xff"},
       kBefore + "[USER=a[b\xe9]\r\nGroup=\xff\r\ntarvex=1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", kBefore);
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, 0);
    // The delete drops jdoe's section; the add appends the new section after zed, with Group and
    // then tarvex=1.
    EXPECT_EQ(ReadFile("vellum.ini"), c.after);
  }
}

// Runs with the library as installed, not the swapped one, and checks the stored values with
// PasswordVerifies.
TEST_F(UpdateTest, StoredPasswordsVerifyWithTheSystemsHash) {
  // An empty account file is present and holds no account, so both adds succeed.
  WriteFile("vellum.ini", "");
  const std::string plain = "S3cret\twith a tab";  // the password is never refused
  // ASSERT stops the test if an add fails, since the reads below would then have no password to
  // check.
  ASSERT_EQ(RunTarvex({"-ma", "-ujdoe", "-p" + plain}).out, kAdded);
  ASSERT_EQ(RunTarvex({"-ma", "-ubob", "-p" + plain}).out, kAdded);
  const std::string jdoe = StoredPassword("jdoe");
  const std::string bob = StoredPassword("bob");

  EXPECT_TRUE(PasswordVerifies(plain, jdoe));
  EXPECT_TRUE(PasswordVerifies(plain, bob));
  // The password without its tab and tail must not verify, so the whole text, tab included, is
  // what was hashed.
  EXPECT_FALSE(PasswordVerifies("S3cret", jdoe));
  // Two adds of one password draw different salts.
  EXPECT_NE(jdoe.substr(0, 20), bob.substr(0, 20));
  // Not even the password's leading S3cret appears in the file.
  EXPECT_EQ(ReadFile("vellum.ini").find("S3cret"), std::string::npos);
}

// With the library from STAND_IN_PASSWD, the stored value is {SI} followed by the plain text, and
// each call appends the plain text and a line feed to make-password-calls. An empty -p keeps the
// old Password and makes no call; delete mode makes no call and leaves an empty file.
TEST_F(UpdateTest, TheToolStoresWhatTheLibraryReturns) {
  UseStandInLibrary();
  struct {
    const char* label;
    std::string before;
    std::vector<std::string> args;
    std::string after;
    std::string calls;
  } const cases[] = {
      {"the returned text is stored unchanged", "", {"-ma", "-ujdoe", "-pA=b c", "-gstaff"},
       "[USER=jdoe]\r\nGroup=staff\r\nPassword={SI}A=b c\r\ntarvex=1\r\n", "A=b c\n"},
      {"change encodes the new password", "[USER=jdoe]\r\nPassword=old\r\n",
       {"-mc", "-ujdoe", "-pNew"}, "[USER=jdoe]\r\nPassword={SI}New\r\ntarvex=1\r\n", "New\n"},
      {"an empty password is not encoded", "[USER=jdoe]\r\nPassword=old\r\n",
       {"-mc", "-ujdoe", "-p"}, "[USER=jdoe]\r\nPassword=old\r\ntarvex=1\r\n", ""},
      {"delete mode encodes nothing", "[USER=jdoe]\r\nPassword=old\r\n",
       {"-md", "-ujdoe", "-pNew"}, "", ""},
      // Encoded before the lock is taken, once, and never stored.
      {"a refused add writes nothing", "[USER=jdoe]\r\nPassword=old\r\n",
       {"-ma", "-ujdoe", "-pNew", "-q"}, "[USER=jdoe]\r\nPassword=old\r\n", "New\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", c.before);
    // The log is deleted first so that StandInCalls reports this run's calls alone; a log that is
    // not there is fine, so the result is not checked.
    std::remove(Path("make-password-calls").c_str());
    // The refused add still called the library once with New, so each outcome is read through the
    // file and the log, not the status.
    RunTarvex(c.args);
    EXPECT_EQ(ReadFile("vellum.ini"), c.after);
    EXPECT_EQ(StandInCalls(), c.calls);
  }
}

// Byte-exact whole files for what the store decides on its own: the order
// of the keys of a new account, an account whose keys hold blanks only, and
// where a new key goes in a section that ends with a comment.
TEST_F(UpdateTest, WhereEachKeyGoes) {
  // A fixed Password value ({SI}S3cret) lets the whole file be compared byte for byte.
  UseStandInLibrary();
  // The cases show Password right after Group in a new section; a blanks-only Group replaced while
  // Homedir=\t stays and Password is appended; and new keys plus tarvex=1 placed before a trailing
  // comment and blank line.
  struct {
    const char* label;
    std::string before;
    std::vector<std::string> args;
    std::string after;
  } const cases[] = {
      {"an add with every option: Group, then Password, then the rest in their order", kWithoutJdoe,
       {"-ma", "-ujdoe", "-pS3cret", "-gstaff", "-h/home/jdoe", "-eyes", "-xno", "-ryes", "-nno",
        "-oyes", "-fmotd.txt", "-a/home/jdoe,rwl"},
       kWithoutJdoe +
           "[USER=jdoe]\r\nGroup=staff\r\nPassword={SI}S3cret\r\nHomedir=/home/jdoe\r\n"
           "Enable=YES\r\nHideHidden=NO\r\nRelPaths=YES\r\nAlwaysAllowLogin=NO\r\n"
           "OneLoginPerIP=YES\r\nLoginMesFile=motd.txt\r\naccess1=/HOME/JDOE,RWL\r\ntarvex=1\r\n"},
      {"an add over a section whose keys hold blanks only", "[USER=jdoe]\r\nGroup=   \r\nHomedir=\t\r\n",
       {"-ma", "-ujdoe", "-gstaff", "-pS3cret"},
       "[USER=jdoe]\r\nGroup=staff\r\nHomedir=\t\r\nPassword={SI}S3cret\r\ntarvex=1\r\n"},
      {"a new key goes after the last key, before the section's closing comment",
       "[USER=jdoe]\r\nGroup=staff\r\n; jdoe's notes\r\n\r\n[USER=zed]\r\nGroup=guests\r\n",
       {"-mc", "-ujdoe", "-eyes"},
       "[USER=jdoe]\r\nGroup=staff\r\nEnable=YES\r\ntarvex=1\r\n; jdoe's notes\r\n\r\n"
       "[USER=zed]\r\nGroup=guests\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", c.before);
    const ToolResult result = RunTarvex(c.args);
    // result.err is printed on failure, since a warning may tell why the status was not 0.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile("vellum.ini"), c.after);
  }
}

// Each plain word makes the library fail in its own way: no text, an empty text, a line break. The
// tool must then end 217, with the run-time error line on standard output and the reason on
// standard error, even with -q, and write nothing, -gother included.
TEST_F(UpdateTest, APasswordThatCannotBeEncodedLeavesTheFileAsItWas) {
  UseStandInLibrary();
  const std::string before = "[USER=jdoe]\r\nGroup=staff\r\nPassword=old\r\ntarvex=1\r\n";
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string err;
  } const cases[] = {
      {"no text", {"-mc", "-ujdoe", "-gother", "-pfail"},
       "tarvex: the password library returned no encoded password\n"},
      {"an empty text", {"-mc", "-ujdoe", "-gother", "-pempty"},
       "tarvex: the password library returned no encoded password\n"},
      {"a text with a line break", {"-mc", "-ujdoe", "-gother", "-pbreak"},
       "tarvex: the password library returned a control character\n"},
      {"quiet runs still give the reason", {"-mc", "-ujdoe", "-pfail", "-q"},
       "tarvex: the password library returned no encoded password\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", before);
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, 217);
    EXPECT_TRUE(IsRuntimeErrorLine(result.out)) << result.out;
    EXPECT_EQ(result.err, c.err);
    // before is written fresh for each run and must come back unchanged, so the failed encoding
    // must not leave the new Group behind.
    EXPECT_EQ(ReadFile("vellum.ini"), before);
  }
}

TEST_F(UpdateTest, WithoutThePasswordLibraryTheToolDoesNotStart) {
  WriteFile("vellum.ini", kBefore);
  // ASSERT that the library existed and is now gone, so the failure below comes from its absence.
  ASSERT_EQ(std::remove(Path(PASSWD_LIBRARY_NAME).c_str()), 0);
  // Delete mode encodes no password, yet the run must still end with kMissingLibraryStatus and
  // print nothing.
  const ToolResult result = RunTarvex({"-md", "-ujdoe"});
  EXPECT_EQ(result.status, kMissingLibraryStatus);
  EXPECT_EQ(result.out, "");
  // The name check runs only where kLoaderNamesMissingLibrary says the loader's message names the
  // missing file.
  if (kLoaderNamesMissingLibrary) {
    EXPECT_NE(result.err.find(PASSWD_LIBRARY_NAME), std::string::npos) << result.err;
  }
  EXPECT_EQ(ReadFile("vellum.ini"), kBefore);
}

}  // namespace
