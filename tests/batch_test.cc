// Batches as a user runs them: many operations from a file or standard
// input, checked, applied in order and committed once, or nothing written.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/log_fixture.h"

namespace {

// The account file most cases start from, with CR LF line ends. Cases that must leave the file
// untouched compare it byte for byte against this text, so changing it changes every such
// expectation.
const std::string kBefore = "[GLOBAL]\r\nVersion=1\r\n[USER=alice]\r\nGroup=staff\r\ntarvex=1\r\n";

// Builds on LogTest, whose helpers (WriteFile, ReadFile, RunTarvex, HasNewContents, Unstamped)
// every test here uses. It adds only the batch-file writer and the swap of the password library.
class BatchTest : public LogTest {
 protected:
  // Writes the batch file readable by its owner alone, as a batch that
  // holds passwords should be.
  void WriteBatch(const std::string& name, const std::string& text) const {
    // The file must exist before its permissions can be changed, so writing comes first. Each call
    // rewrites the whole file, so a case never sees an earlier case's batch.
    WriteFile(name, text);
    LetOthersRead(name, false);
  }

  // Puts the stand-in password library in the real one's place: it returns
  // "{SI}" + the password and records every call.
  void UseStandInLibrary() const {
    // overwrite_existing lets a test call this more than once, or after another test has already
    // copied the library, without the copy failing. From then on the expected account files show
    // "{SI}" followed by the typed password, and the file make-password-calls lists each password
    // the library was given, one per line.
    std::filesystem::copy_file(STAND_IN_PASSWD, Path(PASSWD_LIBRARY_NAME),
                               std::filesystem::copy_options::overwrite_existing);
  }
};

// One exit status and one account file per batch, with one success line per operation on standard
// output. In the first case jdoe is added, then changed in the same run (Enable=YES is appended
// after the keys the add wrote), and alice is deleted. The access value typed as /srv/my
// files/jdoe,rwl is stored upper-cased.
TEST_F(BatchTest, OperationsApplyInOrderToOneCommit) {
  // Each case gives the batch text, the expected standard output and the expected account file
  // after the run.
  struct {
    const char* label;
    std::string batch;
    std::string out;
    std::string after;
  } const cases[] = {
      {"add, change of the same user, delete",
       "-ma -ujdoe -pS3cret -gstaff -a\"/srv/my files/jdoe,rwl\"\n-mc -ujdoe -eyes\n-md -ualice\n",
       "User Add Successful\r\nUser Change Successful\r\nUser Delete Successful\r\n",
       "[GLOBAL]\r\nVersion=1\r\n[USER=jdoe]\r\nGroup=staff\r\nPassword={SI}S3cret\r\n"
       "access1=/SRV/MY FILES/JDOE,RWL\r\ntarvex=1\r\nEnable=YES\r\n"},
      {"comments, blank lines and CR LF line ends are skipped",
       "# accounts\r\n\r\n   ; an old one\r\n \t\r\n-ma -ubob\r\n  -md   -uALICE  \r\n",
       "User Add Successful\r\nUser Delete Successful\r\n",
       "[GLOBAL]\r\nVersion=1\r\n[USER=bob]\r\ntarvex=1\r\n"},
      {"a last line without its line break", "-mc -ualice -gusers",
       "User Change Successful\r\n",
       "[GLOBAL]\r\nVersion=1\r\n[USER=alice]\r\nGroup=users\r\ntarvex=1\r\n"},
      {"delete then add of one user makes a new section", "-md -ualice\n-ma -ualice -gnew\n",
       "User Delete Successful\r\nUser Add Successful\r\n",
       "[GLOBAL]\r\nVersion=1\r\n[USER=alice]\r\nGroup=new\r\ntarvex=1\r\n"},
      {"a batch of nothing but comments changes nothing", "# nothing yet\n", "", kBefore},
  };
  // Installed once, before the loop. The library stays in place for every case.
  UseStandInLibrary();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Reset on every pass, because the case before may have changed the file.
    WriteFile("vellum.ini", kBefore);
    WriteBatch("jobs.txt", c.batch);
    // The batch file name is attached to -b, with no space between them.
    const ToolResult result = RunTarvex({"-bjobs.txt"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(ReadFile("vellum.ini"), c.after);
    EXPECT_FALSE(HasNewContents());
  }
}

TEST_F(BatchTest, TheFirstRefusalEndsTheRunAndWritesNothing) {
  // Status 107's message, used for every case where the batch itself cannot be used. Those
  // refusals carry an empty user, password, group and mode.
  const std::string batch_refusal = "Bad Parameter - Batch not usable.";
  struct {
    const char* label;
    std::string batch;
    int status;
    std::string out;
    std::string err;
  } const cases[] = {
      {"two adds of one user: 103 at the second", "-ma -ubob\n-mc -ualice\n-ma -uBOB -pS3cret\n",
       103, Refusal(103, "User Already Exists", "BOB", "********", "", "a"),
       "tarvex: batch jobs.txt line 3: refused (103); nothing was written\n" +
           std::string(kUserExistsHint)},
      {"add of an existing user", "-mc -ubob\n-ma -ualice\n", 103,
       Refusal(103, "User Already Exists", "alice", "", "", "a"),
       "tarvex: batch jobs.txt line 2: refused (103); nothing was written\n" +
           std::string(kUserExistsHint)},
      {"an add refused by the file shows its group and hides its password",
       "-mc -ubob\n-ma -uAlice -pS3cret -gstaff\n", 103,
       Refusal(103, "User Already Exists", "Alice", "********", "staff", "a"),
       "tarvex: batch jobs.txt line 2: refused (103); nothing was written\n" +
           std::string(kUserExistsHint)},
      {"a bad mode, even after a good line", "-ma -ubob\n\n-mx -ujdoe -pS3cret -gstaff\n", 104,
       Refusal(104, "Bad Mode Parameter - Mode not supported.", "jdoe", "********", "staff",
               "x"),
       "tarvex: batch jobs.txt line 3: refused (104); nothing was written\n"},
      {"a line of words only has no mode", "jdoe staff\n", 104,
       Refusal(104, "Bad Mode Parameter - Mode not supported.", "", "", "", ""),
       "tarvex: batch jobs.txt line 1: warning: word 1 is not an option and is ignored\n"
       "tarvex: batch jobs.txt line 1: warning: word 2 is not an option and is ignored\n"
       "tarvex: batch jobs.txt line 1: refused (104); nothing was written\n"},
      {"no user name", "-ma -ubob\n-mc -gstaff\n", 102,
       Refusal(102, "No username specified", "", "", "staff", "c"),
       "tarvex: batch jobs.txt line 2: refused (102); nothing was written\n"},
      {"a control character, even between quotes", "-ma -ubob\n-ma -ucarol -h\"x\x1by\"\n", 107,
       Refusal(107, batch_refusal, "", "", "", ""),
       "tarvex: batch jobs.txt line 2: the line holds the control byte \\x1b; nothing was "
       "written\n"},
      {"a password too long for the library", "-ma -ubob -p" + std::string(512, 'x') + "\n", 106,
       Refusal(106, "Bad Parameter - Password not usable.", "bob", "********", "", "a"),
       "tarvex: batch jobs.txt line 1: password not usable: the password is longer than 511 "
       "bytes\n"
       "tarvex: batch jobs.txt line 1: refused (106); nothing was written\n"},
      {"-i on a line", "-ma -ubob\n-ma -ucarol -iother.ini\n", 107,
       Refusal(107, batch_refusal, "", "", "", ""),
       "tarvex: batch jobs.txt line 2: the option -i is given on the command line only, for "
       "the whole batch; nothing was written\n"},
      {"a line's warning is not shown when a line after it makes the batch unusable",
       "-ma -ubob stray\n-ma -ucarol -iother.ini\n", 107,
       Refusal(107, batch_refusal, "", "", "", ""),
       "tarvex: batch jobs.txt line 2: the option -i is given on the command line only, for "
       "the whole batch; nothing was written\n"},
      {"-q on a line", "-ma -ubob -q\n", 107, Refusal(107, batch_refusal, "", "", "", ""),
       "tarvex: batch jobs.txt line 1: the option -q is given on the command line only, for "
       "the whole batch; nothing was written\n"},
      {"-L on a line", "-ma -ubob -L\n", 107, Refusal(107, batch_refusal, "", "", "", ""),
       "tarvex: batch jobs.txt line 1: the option -l is given on the command line only, for "
       "the whole batch; nothing was written\n"},
      {"-w on a line", "-md -ubob -w\n", 107, Refusal(107, batch_refusal, "", "", "", ""),
       "tarvex: batch jobs.txt line 1: the option -w is given on the command line only, for "
       "the whole batch; nothing was written\n"},
      {"-b on a line", "-bjobs.txt\n", 107, Refusal(107, batch_refusal, "", "", "", ""),
       "tarvex: batch jobs.txt line 1: the option -b is given on the command line only, for "
       "the whole batch; nothing was written\n"},
      {"-s on a line", "-mc -ubob -s\n", 107, Refusal(107, batch_refusal, "", "", "", ""),
       "tarvex: batch jobs.txt line 1: the option -s is given on the command line only, for "
       "the whole batch; nothing was written\n"},
      {"-t on a line", "-md -ubob -t\n", 107, Refusal(107, batch_refusal, "", "", "", ""),
       "tarvex: batch jobs.txt line 1: the option -t is given on the command line only, for "
       "the whole batch; nothing was written\n"},
      {"a NUL byte", std::string("-ma -ubob\n-ma -ucarol") + '\0' + "x\n", 107,
       Refusal(107, batch_refusal, "", "", "", ""),
       "tarvex: batch jobs.txt line 2: the line holds a NUL byte; nothing was written\n"},
      {"a line too long", "# first\n-ma -ubob -h" + std::string(32764, 'x') + "\n", 107,
       Refusal(107, batch_refusal, "", "", "", ""),
       "tarvex: batch jobs.txt line 2: the line is longer than 32767 bytes; nothing was "
       "written\n"},
  };
  // Each case runs twice, loudly and then with -q. Both runs start from the same file, because a
  // refused run writes nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", kBefore);
    WriteBatch("jobs.txt", c.batch);
    // Each case starts with no tarvex.log from the case before.
    std::remove(Path("tarvex.log").c_str());
    const ToolResult result = RunTarvex({"-bjobs.txt"});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile("vellum.ini"), kBefore);
    EXPECT_FALSE(HasNewContents());
    // Quiet: the status is the refusal's only trace.
    const ToolResult quiet = RunTarvex({"-q", "-bjobs.txt"});
    EXPECT_EQ(quiet.status, c.status);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(ReadFile("vellum.ini"), kBefore);
  }
}

// A batch writes what its lines would write, run one after another: each
// line sees the file as the lines before it left it.
TEST_F(BatchTest, ABatchWritesWhatItsLinesWouldWriteOneByOne) {
  // Each case starts from its own file, so line ends and section order can differ from kBefore.
  struct {
    const char* label;
    std::string before;
    std::string batch;
    std::string after;
  } const cases[] = {
      {"an account deleted and added again goes at the end, spelled as typed",
       "[USER=b]\r\nGroup=x\r\n[USER=a]\r\nGroup=y\r\n", "-md -ub\n-mc -uc -gz\n-ma -uB -gw\n",
       "[USER=a]\r\nGroup=y\r\n[USER=c]\r\nGroup=z\r\ntarvex=1\r\n[USER=B]\r\nGroup=w\r\ntarvex=1\r\n"},
      {"new lines end as the file stands before each line: emptied, it takes CR LF",
       "[USER=a]\nGroup=x\n", "-md -ua\n-mc -ub -gy\n", "[USER=b]\r\nGroup=y\r\ntarvex=1\r\n"},
      {"an add undone by a delete leaves the last line's break it added",
       "[USER=a]\r\nGroup=x", "-ma -ub\n-md -ub\n", "[USER=a]\r\nGroup=x\r\n"},
  };
  // In the first case, b is deleted, then -mc on the absent account c appends it, then B is
  // appended as spelled. New sections end with tarvex=1. In the second case the LF file is emptied
  // by the delete, so the section that follows takes CR LF. In the third case the add put a line
  // break after Group=x, and the delete keeps that break.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", c.before);
    WriteBatch("jobs.txt", c.batch);
    const ToolResult result = RunTarvex({"-bjobs.txt"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile("vellum.ini"), c.after);
  }
}

// A batch that leaves every byte as it was writes nothing: the file keeps
// its time, so the server has nothing to read again. Run twice, a batch
// writes once.
TEST_F(BatchTest, ABatchThatChangesNothingWritesNothing) {
  // In the first batch, the delete of carol, who is not in kBefore, does not refuse the batch; the
  // ASSERT at the next run requires status 0.
  WriteFile("vellum.ini", kBefore);
  WriteBatch("jobs.txt", "-mc -ualice -gusers -h/home/alice\n-ma -ubob\n-md -ucarol\n");
  ASSERT_EQ(RunTarvex({"-bjobs.txt"}).status, 0);
  const std::string once = ReadFile("vellum.ini");
  // Deleted and added again: the same bytes.
  WriteBatch("jobs.txt", "-mc -ualice -gusers -h/home/alice\n-md -ubob\n-ma -ubob\n");
  // Set back 48 hours, so any rewrite would surely give a different time.
  std::filesystem::last_write_time(
      Path("vellum.ini"), std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  // As the file system keeps it (to 100 ns on Windows).
  const auto old_time = std::filesystem::last_write_time(Path("vellum.ini"));
  const ToolResult again = RunTarvex({"-bjobs.txt"});
  EXPECT_EQ(again.status, 0) << again.err;
  // Each of the three operations still reports success, although the file is not written.
  EXPECT_EQ(again.out, "User Change Successful\r\nUser Delete Successful\r\nUser Add Successful\r\n");
  EXPECT_EQ(ReadFile("vellum.ini"), once);
  EXPECT_EQ(std::filesystem::last_write_time(Path("vellum.ini")), old_time);
  EXPECT_FALSE(HasNewContents());
}

// The first line whose own run would be refused decides, in file order:
// its status and its error block; a missing account file is the first
// line's.
TEST_F(BatchTest, TheFirstLineRefusedInFileOrderDecides) {
  // The first line that would be refused decides. A later line's own refusal, whatever its number,
  // is not reported.
  struct {
    const char* label;
    bool file_there;
    std::string batch;
    int status;
    std::string out;
    std::string err;
  } const cases[] = {
      {"an earlier 103 before a later 104", true, "-ma -ualice\n-mx -ubob\n", 103,
       Refusal(103, "User Already Exists", "alice", "", "", "a"),
       "tarvex: batch jobs.txt line 1: refused (103); nothing was written\n" +
           std::string(kUserExistsHint)},
      {"an earlier 104 before a later 103", true, "-mx -ubob\n-ma -ualice\n", 104,
       Refusal(104, "Bad Mode Parameter - Mode not supported.", "bob", "", "", "x"),
       "tarvex: batch jobs.txt line 1: refused (104); nothing was written\n"},
      {"a missing account file", false, "-ma -ubob -gstaff -pS3cret\n-mx\n", 101,
       Refusal(101, "INI File Not Found", "bob", "********", "staff", "a"),
       "tarvex: batch jobs.txt line 1: refused (101); nothing was written\n" +
           MissingFileHints()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Removed first, so that the case without a file starts with none. The others rewrite it.
    std::remove(Path("vellum.ini").c_str());
    if (c.file_there) WriteFile("vellum.ini", kBefore);
    WriteBatch("jobs.txt", c.batch);
    const ToolResult result = RunTarvex({"-bjobs.txt"});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    if (c.file_there) {
      EXPECT_EQ(ReadFile("vellum.ini"), kBefore);
    } else {
      EXPECT_FALSE(Exists("vellum.ini"));
    }
  }
}

// "-mc -ubob -h" is 12 bytes, so a home directory of 32767 - 12 = 32755 bytes makes a line of
// exactly 32767 bytes; the CR LF after it is not counted. The file starts empty, so -mc creates
// bob with CR LF line ends.
TEST_F(BatchTest, ALineOfTheLongestLengthIsTaken) {
  // 32767 bytes: "-mc -ubob -h" and the rest of the home directory.
  const std::string home(32767 - 12, 'h');
  WriteFile("vellum.ini", "");
  WriteBatch("jobs.txt", "-mc -ubob -h" + home + "\r\n");
  const ToolResult result = RunTarvex({"-bjobs.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile("vellum.ini"), "[USER=bob]\r\nHomedir=" + home + "\r\ntarvex=1\r\n");
}

// The cause goes to standard error, and only its start is compared (see the check on err_start).
// Anything after that prefix, such as the reason a file cannot be read, is not checked.
TEST_F(BatchTest, TheBatchItselfMustBeUsable) {
  const std::string refused = RefusalOutput(107, "Bad Parameter - Batch not usable.", "", "",
                                            "", "", Path("vellum.ini"));
  struct {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err_start;
  } const cases[] = {
      {"a missing batch file", {"-bmissing.txt"}, 107, refused,
       "tarvex: batch missing.txt: cannot be read: "},
      {"a folder", {"-bsub"}, 107, refused, "tarvex: batch sub: "},
      {"an operation's option beside -b", {"-bjobs.txt", "-ujdoe"}, 107,
       RefusalOutput(107, "Bad Parameter - Batch not usable.", "jdoe", "", "", "",
                     Path("vellum.ini")),
       "tarvex: batch jobs.txt: the command line of a batch takes no \"-u\""},
      {"CR-only line ends", {"-bcr.txt"}, 107, refused,
       "tarvex: batch cr.txt line 1: the line holds the control byte \\x0d (CR)"},
      {"an escape in a password", {"-besc.txt"}, 107, refused,
       "tarvex: batch esc.txt line 2: the line holds the control byte \\x1b; nothing was written"},
      {"-s with a batch", {"-b-", "-s"}, 106,
       RefusalOutput(106, "Bad Parameter - Password not usable.", "", "", "", "",
                     Path("vellum.ini")),
       "tarvex: password not usable: a batch takes its passwords from its lines"},
  };
  // The folder "sub" is for the case that gives a directory as the batch. cr.txt ends its lines in
  // CR alone.
  std::filesystem::create_directory(Path("sub"));
  WriteBatch("jobs.txt", "-ma -ubob\n");
  WriteBatch("cr.txt", "-ma -ubob\r-md -ualice\r");
  // The literal is split after \x1b because a hex escape takes every hex digit that follows it;
  // unsplit, the e of "et" would join the escape.
  WriteBatch("esc.txt", "-ma -ubob\n-mc -ualice -pS3cr\x1b" "et\n");
  // "-s with a batch" reads its batch from standard input and is refused with 106, not 107.
  // "-ujdoe" beside -b is refused before any line is read, yet jdoe still appears in the refusal.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", kBefore);
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err.substr(0, c.err_start.size()), c.err_start) << result.err;
    EXPECT_EQ(ReadFile("vellum.ini"), kBefore);
  }
}

// "-b-" takes the batch from standard input. stdin_path supplies input.txt there, and messages
// name the source "standard input".
TEST_F(BatchTest, StandardInputGivesTheBatchWithDash) {
  WriteFile("vellum.ini", kBefore);
  WriteFile("input.txt", "-ma -ubob -gstaff\r\n-md -ualice\r\n");
  StartOptions options;
  options.stdin_path = Path("input.txt");
  const ToolResult result = RunTarvex({"-b-"}, options);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "User Add Successful\r\nUser Delete Successful\r\n");
  EXPECT_EQ(ReadFile("vellum.ini"),
            "[GLOBAL]\r\nVersion=1\r\n[USER=bob]\r\nGroup=staff\r\ntarvex=1\r\n");

  WriteFile("input.txt", "-ma -ucarol\n-ma -ubob\n");
  const ToolResult refused = RunTarvex({"-b-"}, options);
  EXPECT_EQ(refused.status, 103);
  EXPECT_EQ(refused.err, "tarvex: batch standard input line 2: refused (103); nothing was written\n" +
                             std::string(kUserExistsHint));
}

TEST_F(BatchTest, PasswordsAreEncodedOncePerOperationAndNeverLogged) {
  UseStandInLibrary();
  WriteFile("vellum.ini", "");
  WriteBatch("jobs.txt", "-ma -ubob -pFirst1\n-mc -ubob -pSecond2\n-md -ucarol -pUnused3\n"
                        "-ma -ucarol -pThird3\n");
  // With -l the run writes tarvex.log, whose text, without its stamps, the checks below compare.
  const ToolResult result = RunTarvex({"-bjobs.txt", "-l"});
  EXPECT_EQ(result.status, 0) << result.err;
  // Three calls for four lines: the delete of carol carries a password but encodes none. Each add
  // and change encodes its own password once.
  EXPECT_EQ(ReadFile("make-password-calls"), "First1\nSecond2\nThird3\n");
  // Bob's password is the one from the change, which replaced the one from the add.
  EXPECT_EQ(ReadFile("vellum.ini"),
            "[USER=bob]\r\nPassword={SI}Second2\r\ntarvex=1\r\n"
            "[USER=carol]\r\nPassword={SI}Third3\r\ntarvex=1\r\n");
  const std::string found = ": INI File Found :" + Path("vellum.ini");
  EXPECT_EQ(Unstamped(),
            Join(Header("-bjobs.txt -l "),
                 {found, ": User Add Successful (bob)", ": User Change Successful (bob)",
                  ": User Delete Successful (carol)", ": User Add Successful (carol)"}));

  // A refused line's error block, its password masked.
  std::remove(Path("tarvex.log").c_str());
  // Bob now exists, so this add is refused with 103.
  WriteBatch("jobs.txt", "-ma -ubob -pFirst1\n");
  EXPECT_EQ(RunTarvex({"-bjobs.txt", "-l"}).status, 103);
  // The log holds the header, the found line and the error block, with no success lines.
  EXPECT_EQ(Unstamped(), Join(Join(Header("-bjobs.txt -l "), {found}),
                              ErrorLines(103, "User Already Exists", "bob", "********", "a")));
  const std::string log = ReadFile("tarvex.log");
  // None of the passwords used in either run may appear anywhere in the log.
  for (const char* password : {"First1", "Second2", "Third3"})
    EXPECT_EQ(log.find(password), std::string::npos) << password;
}

// Each run passes -l, yet no log may appear. The batch case uses -T; the single runs use -t.
TEST_F(BatchTest, ATestRunWritesNeitherTheFileNorTheLog) {
  UseStandInLibrary();
  struct {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string out;
  } const cases[] = {
      {"a single add", {"-t", "-ma", "-ubob", "-pS3cret", "-l"}, 0, "User Add Successful\r\n"},
      {"a single refusal", {"-ma", "-ualice", "-t", "-l"}, 103,
       RefusalOutput(103, "User Already Exists", "alice", "", "", "a", Path("vellum.ini"))},
      {"a batch", {"-bjobs.txt", "-T", "-l"}, 0,
       "User Add Successful\r\nUser Delete Successful\r\n"},
  };
  WriteBatch("jobs.txt", "-ma -ubob -pS3cret\n-md -ualice\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", kBefore);
    // Removed so that the check after a successful run sees only this run's calls.
    std::remove(Path("make-password-calls").c_str());
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    // Refused or not, a test run says so; a refusal then says what to do.
    EXPECT_EQ(result.err, "tarvex: test run: nothing was written\n" +
                              std::string(c.status == 103 ? kUserExistsHint : ""));
    if (c.status == 0) {
      // The password is encoded as a real run would.
      EXPECT_EQ(ReadFile("make-password-calls"), "S3cret\n");
    }
    // Whether the run was refused or not, the file, the log and whatever HasNewContents checks all
    // stay as they were.
    EXPECT_EQ(ReadFile("vellum.ini"), kBefore);
    EXPECT_FALSE(Exists("tarvex.log"));
    EXPECT_FALSE(HasNewContents());
  }
}

}  // namespace
