// The password of "-s" on POSIX, beyond what every system shares: from a
// pipe, how much of one input each run consumes, at a terminal (a
// pseudo-terminal here), read only when the run will use it and before the
// account file is locked, and gone from the tool's memory once the password
// library has it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/account_file.h"
#include "tests/linux/terminal_run.h"
#include "tests/stored_password.h"
#include "tests/tool_fixture.h"

namespace {

constexpr char kAdded[] = "User Add Successful\r\n";
constexpr char kNotUsable[] = "Bad Parameter - Password not usable.";

std::string Cause(const std::string& cause) {
  return "tarvex: password not usable: " + cause + "\n";
}

// True once the process sits in read(2) on its standard input. A process
// that holds a password lets only the superuser see its system call; to
// others, one that sleeps is taken to be reading (nothing else it does
// before reading sleeps).
bool ReadingStandardInput(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string first;
  if (in >> number >> first) return number == SYS_read && first == "0x0";
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t state = text.rfind(") ");
  return state != std::string::npos && text.compare(state + 2, 1, "S") == 0;
}

class PasswordInputTest : public ToolTest {
 protected:
  std::string StoredPassword(const std::string& user) const {
    return StoredPasswordOf(ReadFile("vellum.ini"), user);
  }

  // Starts "-ma -ujdoe -s" with a pipe as its standard input and waits (10
  // seconds at most) until it reads the password; input is the pipe's end
  // to write it to, or to close.
  StartedTool StartWaitingForItsPassword(int& input) const {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
    StartOptions waiting;
    waiting.stdin_fd = pipe_fds[0];
    const StartedTool started = Start({"-ma", "-ujdoe", "-s"}, waiting);
    close(pipe_fds[0]);
    input = pipe_fds[1];
    const pid_t pid = static_cast<pid_t>(started.process);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ReadingStandardInput(pid) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ReadingStandardInput(pid));
    return started;
  }

  // Opens a file holding these bytes, to be standard input of runs.
  int InputFile(std::string_view bytes) const {
    const std::string path = Path("input") + std::to_string(++inputs_);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }

  // Runs the tool with standard input read from fd.
  ToolResult RunReading(const std::vector<std::string>& args, int fd) const {
    StartOptions options;
    options.stdin_fd = fd;
    return RunTarvex(args, options);
  }

  ToolResult RunWithInput(const std::vector<std::string>& args, std::string_view bytes) const {
    const int fd = InputFile(bytes);
    const ToolResult result = RunReading(args, fd);
    close(fd);
    return result;
  }

  void UseLibrary(const char* path) const {
    std::filesystem::copy_file(path, Path("libpasswd.so"),
                               std::filesystem::copy_options::overwrite_existing);
  }

 private:
  mutable int inputs_ = 0;
};

TEST_F(PasswordInputTest, APipedPasswordIsStoredEncoded) {
  WriteFile("vellum.ini", "");
  int pipe_fds[2];
  ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
  const std::string line = "S3cret pass\n";
  ASSERT_EQ(write(pipe_fds[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  close(pipe_fds[1]);
  const ToolResult result = RunReading({"-ma", "-ujdoe", "-s", "-gstaff"}, pipe_fds[0]);
  close(pipe_fds[0]);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kAdded);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(PasswordVerifies("S3cret pass", StoredPassword("jdoe")));
  EXPECT_EQ(ReadFile("vellum.ini").find("S3cret"), std::string::npos);
}

// Runs of a script share one input: each takes exactly its line.
TEST_F(PasswordInputTest, EachRunTakesOneLineOfASharedInput) {
  WriteFile("vellum.ini", "");
  const int fd = InputFile("first\nsecond\r\nthird\n");
  EXPECT_EQ(RunReading({"-ma", "-ua", "-s"}, fd).status, 0);
  EXPECT_EQ(RunReading({"-ma", "-ub", "-s"}, fd).status, 0);
  close(fd);
  EXPECT_TRUE(PasswordVerifies("first", StoredPassword("a")));
  EXPECT_TRUE(PasswordVerifies("second", StoredPassword("b")));
}

// A line too long to be a password is refused as soon as that shows: the
// run reads no more than the longest password line can hold, however much
// input there is, and endless input ends it at once.
TEST_F(PasswordInputTest, ReadingStopsWhereTheLineCannotBeAPassword) {
  const std::string before = "[USER=jdoe]\r\nPassword=old\r\ntarvex=1\r\n";
  struct {
    const char* label;
    std::string input;
    off_t consumed;
  } const cases[] = {
      {"one byte too long", std::string(512, 'x') + "\nnext\n", 512},
      {"a megabyte without a line end", std::string(1 << 20, 'x'), 512},
      {"a CR that is not a line end after the longest", std::string(511, 'x') + "\rx\n", 513},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", before);
    const int fd = InputFile(c.input);
    const ToolResult result = RunReading({"-mc", "-ujdoe", "-s"}, fd);
    EXPECT_EQ(result.status, 106);
    EXPECT_EQ(result.err, Cause("the password is longer than 511 bytes"));
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), c.consumed);
    close(fd);
    EXPECT_EQ(ReadFile("vellum.ini"), before);
  }

  // Endless input: the run must end by itself within the time allowed.
  WriteFile("vellum.ini", before);
  StartOptions endless;
  endless.stdin_path = "/dev/zero";
  const StartedTool started = Start({"-mc", "-ujdoe", "-s"}, endless);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (StillRunning(started) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (StillRunning(started)) {
    ADD_FAILURE() << "a run reading /dev/zero did not end";
    Kill(started);
  }
  const ToolResult result = Wait(started);
  EXPECT_EQ(result.status, 106);
  EXPECT_EQ(result.err, Cause("the password is longer than 511 bytes"));
  EXPECT_EQ(ReadFile("vellum.ini"), before);
}

TEST_F(PasswordInputTest, InputIsReadOnlyWhenThePasswordWillBeUsed) {
  struct {
    const char* label;
    bool file_exists;
    std::vector<std::string> args;
    int status;
    off_t consumed;
  } const cases[] = {
      {"missing account file", false, {"-ma", "-ujdoe", "-s"}, 101, 0},
      {"bad mode", true, {"-mx", "-ujdoe", "-s"}, 104, 0},
      {"no user name", true, {"-ma", "-s"}, 102, 0},
      {"a character not allowed", true, {"-ma", "-ua]b", "-s"}, 105, 0},
      {"delete mode", true, {"-md", "-ujdoe", "-s"}, 0, 0},
      {"delete mode with -p too", true, {"-md", "-ujdoe", "-s", "-px"}, 0, 0},
      {"add", true, {"-ma", "-ujdoe", "-s"}, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::remove(Path("vellum.ini").c_str());
    if (c.file_exists) WriteFile("vellum.ini", "");
    const int fd = InputFile("pw\nnext\n");
    EXPECT_EQ(RunReading(c.args, fd).status, c.status);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), c.consumed);
    close(fd);
  }
}

TEST_F(PasswordInputTest, AWaitingPasswordDoesNotHoldTheLock) {
  WriteFile("vellum.ini", "");
  int input = -1;
  const StartedTool first = StartWaitingForItsPassword(input);

  // Another run gets the file at once, not after the lock's wait runs out.
  const auto started = std::chrono::steady_clock::now();
  const ToolResult second = RunTarvex({"-ma", "-ubob"});
  EXPECT_EQ(second.status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));

  ASSERT_EQ(write(input, "pw\n", 3), 3);
  close(input);
  EXPECT_EQ(Wait(first).status, 0);
  EXPECT_TRUE(PasswordVerifies("pw", StoredPassword("jdoe")));
  EXPECT_NE(ReadFile("vellum.ini").find("[USER=bob]"), std::string::npos);
}

TEST_F(PasswordInputTest, NoCopyOfThePasswordStaysInMemory) {
  UseLibrary(SCANNING_PASSWD);
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string input;
    bool copies_left;
  } const cases[] = {
      {"-s, a password a string would keep in place", {"-ma", "-ujdoe", "-s"}, "Zq7#pX9!\n",
       false},
      {"-s, a password a string would allocate", {"-ma", "-ujdoe", "-s"},
       "Zq7#pX9!-a-longer-one-4711\n", false},
      {"-s, the longest password", {"-ma", "-ujdoe", "-s"}, std::string(503, 'k') + "Zq7#pX9!\n",
       false},
      // The search does find what is there: -p stays on the command line.
      {"-p", {"-ma", "-ujdoe", "-pZq7#pX9!"}, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", "");
    std::remove(Path("password-copies").c_str());
    const ToolResult result = RunWithInput(c.args, c.input);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string copies = ReadFile("password-copies");
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(copies != "0\n", c.copies_left) << copies;
  }
}

// Texts that must not be left in the tool's memory, searched for by the
// scanning stand-in library at each call of it and at the exit: the raw
// text of a batch once it is cut and read (a stretch that spans a line
// break is in no word), a "-s" password held when the run is refused.
TEST_F(PasswordInputTest, NoTextThatHeldAPasswordStaysInMemory) {
  UseLibrary(SCANNING_PASSWD);
  const std::string before = "[USER=jdoe]\r\nGroup=staff\r\ntarvex=1\r\n";
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string input;
    std::string batch;
    std::string texts;  // separated by NUL bytes
    int status;
    bool copies_left;
  } const cases[] = {
      {"a batch's text", {"-bjobs.txt"}, "",
       "-ma -ubob -pFirst1-a-password-of-length\n-ma -ucarol -pSecond2-a-password-of-length\n",
       "of-length\n-ma -ucarol", 0, false},
      {"a batch's text from standard input", {"-b-"},
       "-ma -ubob -pFirst1-a-password-of-length\n-ma -ucarol -pSecond2-a-password-of-length\n",
       "", "of-length\n-ma -ucarol", 0, false},
      {"a batch's text as comma-separated rows", {"-bjobs.txt"}, "",
       "User,Mode,Password\r\nbob,a,First1-a-password-of-length\r\n"
       "carol,a,\"Second2-a-password, of-length\"\r\n",
       "of-length\r\ncarol,a", 0, false},
      {"-s held, encoded, then the add refused", {"-ma", "-ujdoe", "-s"}, "Zq7#pX9!-held\n", "",
       "Zq7#pX9!-held", 103, false},
      // The search does find what is there: -p stays on the command line.
      {"-p on the command line", {"-ma", "-ujdoe", "-pZq7#pX9!-given"}, "", "",
       "Zq7#pX9!-given", 103, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", before);
    WriteFile("jobs.txt", c.batch);
    WriteFile("scan-for", c.texts);
    std::remove(Path("text-copies").c_str());
    const ToolResult result = RunWithInput(c.args, c.input);
    EXPECT_EQ(result.status, c.status) << result.err;
    const std::string copies = ReadFile("text-copies");
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(copies != "0\n", c.copies_left) << copies;
  }
  std::remove(Path("scan-for").c_str());
}

// A batch's passwords, each kept in one place until the library has it:
// the library finds no copy of the last one but the one it is handed, and
// none of the first one (named in "scan-for") once that one is encoded.
// Passwords under 16 bytes are the ones a string keeps inside itself, which
// a move copies and leaves behind.
TEST_F(PasswordInputTest, NoCopyOfABatchPasswordStaysInMemory) {
  UseLibrary(SCANNING_PASSWD);
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string batch;  // from the file jobs.txt, or from standard input with -b-
    // The first password, its copies counted in "text-copies" (the one
    // handed to the library is not counted: it starts where that one does).
    std::string first;
  } const cases[] = {
      {"two adds", {"-bjobs.txt"}, "-ma -ubob -pFq4%mT8?\n-ma -ucarol -pZq7#pX9!\n", "Fq4%mT8?"},
      {"from standard input", {"-b-"}, "-ma -ubob -pFq4%mT8?\n-ma -ucarol -pZq7#pX9!\n",
       "Fq4%mT8?"},
      // Entries removed in front of it move the password's entry.
      {"options removed before the password", {"-bjobs.txt"},
       "-ma -ubob -e -x -pFq4%mT8? -ax,r -ay,w\n-md -udan\n-mc -ucarol -r -e -pZq7#pX9!\n",
       "Fq4%mT8?"},
      {"quoted, and given twice", {"-bjobs.txt"},
       "-ma -ubob \"-pFq4%mT8?\" -pUnused-1\n-ma -ucarol -p\"Zq7#pX9!\"\n", "Fq4%mT8?"},
      {"a longer one first", {"-bjobs.txt"},
       "-ma -ubob -pFq4%mT8?-a-password-longer-than-a-string-keeps\n-ma -ucarol -pZq7#pX9!\n",
       "Fq4%mT8?-a-password-longer-than-a-string-keeps"},
      {"comma-separated rows", {"-bjobs.txt"},
       "User,Mode,Password\r\nbob,a,Fq4%mT8?\r\ncarol,a,Zq7#pX9!\r\n", "Fq4%mT8?"},
      {"comma-separated rows from standard input, quoted", {"-b-"},
       "Password,User,Mode\r\n\"Fq4%mT8?\",bob,a\r\n\"Zq7#,pX9!\",carol,a\r\n", "Fq4%mT8?"},
      {"comma-separated rows, a longer one first", {"-bjobs.txt"},
       "User,Mode,Password\r\nbob,a,Fq4%mT8?-a-password-longer-than-a-string-keeps\r\n"
       "carol,a,Zq7#pX9!\r\n",
       "Fq4%mT8?-a-password-longer-than-a-string-keeps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", "[USER=dan]\r\nGroup=x\r\n");
    WriteFile("jobs.txt", c.batch);
    WriteFile("scan-for", c.first);
    std::remove(Path("password-copies").c_str());
    std::remove(Path("text-copies").c_str());
    const ToolResult result = RunWithInput(c.args, c.args[0] == "-b-" ? c.batch : "");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile("password-copies"), "0\n");
    EXPECT_EQ(ReadFile("text-copies"), "0\n");
  }
  std::remove(Path("scan-for").c_str());
}

// At a terminal, the second entry is wiped once it has been compared: the
// library, when it is called, finds no copy but the one it is handed.
TEST_F(PasswordInputTest, AtATerminalTheSecondEntryIsWipedAfterTheCompare) {
  UseLibrary(SCANNING_PASSWD);
  WriteFile("vellum.ini", "");
  TerminalRun run(Tool(), {"-ma", "-ujdoe", "-s"}, Dir(), Path("out"));
  ASSERT_TRUE(run.WaitFor("Password: ")) << run.Shown();
  run.Type("Zq7#pX9!-typed\r");
  ASSERT_TRUE(run.WaitFor("Password again: ")) << run.Shown();
  run.Type("Zq7#pX9!-typed\r");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_EQ(ReadFile("password-copies"), "0\n");
}

TEST_F(PasswordInputTest, AtATerminalThePasswordIsTypedTwiceWithoutEcho) {
  WriteFile("vellum.ini", "");
  TerminalRun run(Tool(), {"-ma", "-ujdoe", "-s"}, Dir(), Path("out"));
  ASSERT_TRUE(run.WaitFor("Password: ")) << run.Shown();
  EXPECT_FALSE(run.EchoOn());
  run.Type("S3cret!\r");
  ASSERT_TRUE(run.WaitFor("Password again: ")) << run.Shown();
  EXPECT_FALSE(run.EchoOn());
  run.Type("S3cret!\r");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_TRUE(run.EchoOn());
  // The prompts and the line breaks the tool writes for the silent Enters;
  // nothing typed shows, and standard output holds only the result.
  EXPECT_EQ(run.Shown(), "Password: \r\nPassword again: \r\n");
  EXPECT_EQ(ReadFile("out"), kAdded);
  EXPECT_TRUE(PasswordVerifies("S3cret!", StoredPassword("jdoe")));
}

// A password to verify is typed once.
TEST_F(PasswordInputTest, AtATerminalAPasswordToVerifyIsTypedOnce) {
  WriteFile("vellum.ini", "");
  ASSERT_EQ(RunTarvex({"-ma", "-ujdoe", "-pS3cret!"}).status, 0);
  TerminalRun run(Tool(), {"-mv", "-ujdoe", "-s"}, Dir(), Path("out"));
  ASSERT_TRUE(run.WaitFor("Password: ")) << run.Shown();
  EXPECT_FALSE(run.EchoOn());
  run.Type("S3cret!\r");
  EXPECT_EQ(run.Wait(), 0);
  EXPECT_TRUE(run.EchoOn());
  EXPECT_EQ(run.Shown(), "Password: \r\n");
  EXPECT_EQ(ReadFile("out"), "Password Verified\r\n");
}

TEST_F(PasswordInputTest, AtATerminalARefusalPutsTheEchoBack) {
  const std::string before = "[USER=jdoe]\r\nGroup=staff\r\ntarvex=1\r\n";
  struct {
    const char* label;
    std::string first;
    std::string second;  // typed at the second prompt when not empty
    std::string cause;
  } const cases[] = {
      {"Ctrl-D at the prompt", "\x04", "", "standard input ended before a password"},
      {"Enter alone", "\r", "", "the password line is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", before);
    TerminalRun run(Tool(), {"-mc", "-ujdoe", "-s"}, Dir(), Path("out"));
    ASSERT_TRUE(run.WaitFor("Password: ")) << run.Shown();
    run.Type(c.first);
    if (!c.second.empty()) {
      ASSERT_TRUE(run.WaitFor("Password again: ")) << run.Shown();
      run.Type(c.second);
    }
    EXPECT_EQ(run.Wait(), 106);
    EXPECT_TRUE(run.EchoOn());
    EXPECT_NE(run.Shown().find(Cause(c.cause).substr(0, Cause(c.cause).size() - 1)),
              std::string::npos)
        << run.Shown();
    EXPECT_EQ(ReadFile("out"),
              RefusalOutput(106, kNotUsable, "jdoe", "", "", "c", Path("vellum.ini")));
    EXPECT_EQ(ReadFile("vellum.ini"), before);
  }
}

// Entries that differ, a byte at the end included, are asked for again, both
// of them; the third time the run is refused.
TEST_F(PasswordInputTest, AtATerminalDifferingEntriesAreAskedForAgainThreeTimes) {
  constexpr char kRetry[] = "The entries do not match; type both again.\r\nPassword: ";
  const std::string before = "[USER=jdoe]\r\nGroup=staff\r\ntarvex=1\r\n";
  const struct {
    const char* first;
    const char* second;
  } mismatches[] = {
      {"S3cret\r", "S3creT\r"},
      {"S3cret\r", "S3cret!\r"},  // the second only goes on after the first
      {"S3cret!\r", "S3cret\r"},  // the first only goes on after the second
  };
  for (const int typed_wrong : {1, 2, 3}) {
    SCOPED_TRACE(std::to_string(typed_wrong) + " pairs that differ");
    WriteFile("vellum.ini", before);
    TerminalRun run(Tool(), {"-mc", "-ujdoe", "-s"}, Dir(), Path("out"));
    ASSERT_TRUE(run.WaitFor("Password: ")) << run.Shown();
    for (int i = 0; i < typed_wrong; ++i) {
      run.Type(mismatches[i].first);
      ASSERT_TRUE(run.WaitFor("Password again: ")) << run.Shown();
      run.Type(mismatches[i].second);
      if (i + 1 < 3) {
        ASSERT_TRUE(run.WaitFor(kRetry)) << run.Shown();
      }
    }
    if (typed_wrong < 3) {
      run.Type("S3cret!\r");
      ASSERT_TRUE(run.WaitFor("Password again: ")) << run.Shown();
      run.Type("S3cret!\r");
      EXPECT_EQ(run.Wait(), 0);
      EXPECT_EQ(ReadFile("out"), "User Change Successful\r\n");
      EXPECT_TRUE(PasswordVerifies("S3cret!", StoredPassword("jdoe")));
    } else {
      EXPECT_EQ(run.Wait(), 106);
      EXPECT_NE(run.Shown().find("tarvex: password not usable: the two entries differ"),
                std::string::npos)
          << run.Shown();
      EXPECT_EQ(ReadFile("out"),
                RefusalOutput(106, kNotUsable, "jdoe", "", "", "c", Path("vellum.ini")));
      EXPECT_EQ(ReadFile("vellum.ini"), before);
    }
    EXPECT_TRUE(run.EchoOn());
    EXPECT_EQ(run.Shown().find("S3cre"), std::string::npos) << run.Shown();
  }
}

TEST_F(PasswordInputTest, CtrlCAtThePromptEndsTheRunWithTheEchoBack) {
  const std::string before = "[USER=jdoe]\r\nGroup=staff\r\ntarvex=1\r\n";
  for (const bool at_second_prompt : {false, true}) {
    SCOPED_TRACE(at_second_prompt ? "second prompt" : "first prompt");
    WriteFile("vellum.ini", before);
    TerminalRun run(Tool(), {"-mc", "-ujdoe", "-s", "-l"}, Dir(), Path("out"));
    ASSERT_TRUE(run.WaitFor("Password: ")) << run.Shown();
    if (at_second_prompt) {
      run.Type("S3cret\r");
      ASSERT_TRUE(run.WaitFor("Password again: ")) << run.Shown();
    }
    run.Type("S3c");
    ASSERT_FALSE(run.EchoOn());
    run.Type("\x03");
    EXPECT_EQ(run.Wait(), 128 + SIGINT);
    EXPECT_TRUE(run.EchoOn());
    EXPECT_EQ(run.Shown().find("S3c"), std::string::npos) << run.Shown();
    EXPECT_EQ(ReadFile("vellum.ini"), before);
  }
  // Nothing is left held: the next run gets the file and the log at once.
  EXPECT_EQ(RunTarvex({"-mc", "-ujdoe", "-gother", "-l"}).status, 0);
}

// Core files allowed for the runs started meanwhile, as "ulimit -c
// unlimited" allows them (up to the hard limit); put back afterwards.
class CoreFilesAllowed {
 public:
  CoreFilesAllowed() {
    getrlimit(RLIMIT_CORE, &saved_);
    const rlimit all{saved_.rlim_max, saved_.rlim_max};
    setrlimit(RLIMIT_CORE, &all);
  }
  ~CoreFilesAllowed() { setrlimit(RLIMIT_CORE, &saved_); }

 private:
  rlimit saved_{};
};

// The names of the files in folder that hold text (a core file would).
std::string FilesHolding(const std::string& folder, const std::string& text) {
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && ReadWholeFile(entry.path().string()).find(text) != std::string::npos)
      names += entry.path().filename().string() + " ";
  return names;
}

// True once the process's core size limit reads 0.
bool CoreLimitIsZero(std::int64_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Max core file size", 0) == 0) return line.find(" 0 ") != std::string::npos;
  return false;
}

// Ctrl-\ (SIGQUIT) while a password is held, typed or being typed, leaves
// no core file: a run that holds a password cannot dump core.
TEST_F(PasswordInputTest, AQuitAtAPromptLeavesNoCore) {
  const CoreFilesAllowed cores;
  const std::string before = "[USER=jdoe]\r\nGroup=staff\r\ntarvex=1\r\n";
  for (const bool at_second_prompt : {false, true}) {
    SCOPED_TRACE(at_second_prompt ? "second prompt" : "first prompt");
    WriteFile("vellum.ini", before);
    TerminalRun run(Tool(), {"-mc", "-ujdoe", "-s"}, Dir(), Path("out"));
    ASSERT_TRUE(run.WaitFor("Password: ")) << run.Shown();
    if (at_second_prompt) {
      run.Type("Qu1tS3cret\r");
      ASSERT_TRUE(run.WaitFor("Password again: ")) << run.Shown();
    }
    run.Type("Qu1tS3c");
    run.Type("\x1c");
    EXPECT_EQ(run.Wait(), 128 + SIGQUIT);
    EXPECT_FALSE(run.CoreDumped());
    EXPECT_EQ(FilesHolding(Dir(), "Qu1tS3c"), "");
    EXPECT_TRUE(run.EchoOn());
    EXPECT_EQ(ReadFile("vellum.ini"), before);
  }
}

TEST_F(PasswordInputTest, AQuitDuringTheLockWaitLeavesNoCore) {
  const CoreFilesAllowed cores;
  struct {
    const char* label;
    std::vector<std::string> args;
    std::string input;
  } const cases[] = {
      {"-s", {"-mc", "-ujdoe", "-s"}, "Qu1tS3cret\n"},
      {"-p", {"-mc", "-ujdoe", "-pQu1tS3cret"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("vellum.ini", "");
    AccountFileHandle* held = LockAccountFile(Path("vellum.ini"), 0);
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
    ASSERT_EQ(write(pipe_fds[1], c.input.data(), c.input.size()),
              static_cast<ssize_t>(c.input.size()));
    close(pipe_fds[1]);
    StartOptions options;
    options.stdin_fd = pipe_fds[0];
    const StartedTool started = Start(c.args, options);
    // Waiting for the lock once the password is held: its input read, and
    // (on a build that protects it) the core limit down to 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int unread = 1;
    while (std::chrono::steady_clock::now() < deadline &&
           (!CoreLimitIsZero(started.process) || (ioctl(pipe_fds[0], FIONREAD, &unread) == 0 && unread > 0)))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    close(pipe_fds[0]);
    EXPECT_TRUE(CoreLimitIsZero(started.process));
    kill(static_cast<pid_t>(started.process), SIGQUIT);
    EXPECT_EQ(Wait(started).status, 128 + SIGQUIT);
    UnlockAccountFile(held);
    EXPECT_EQ(FilesHolding(Dir(), "Qu1tS3cret"), "");
  }
}

// Another process of the same user cannot read the memory of a run that
// holds a password: the system makes /proc/PID/mem and the like the
// superuser's. As the superuser, the run is made by the user nobody.
TEST_F(PasswordInputTest, ARunHoldingAPasswordIsClosedToItsUsersOtherProcesses) {
  WriteFile("vellum.ini", "");
  StartOptions options;
  if (IsRoot()) {
    std::filesystem::permissions(Dir(), std::filesystem::perms::owner_all |
                                            std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec |
                                            std::filesystem::perms::others_read |
                                            std::filesystem::perms::others_exec);
    options.prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const uid_t user = IsRoot() ? 65534 : geteuid();
  int pipe_fds[2];
  ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
  options.stdin_fd = pipe_fds[0];
  const StartedTool started = Start({"-ma", "-ujdoe", "-s"}, options);
  close(pipe_fds[0]);
  const pid_t pid = static_cast<pid_t>(started.process);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ReadingStandardInput(pid) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(ReadingStandardInput(pid));
  struct stat process {};
  struct stat memory {};
  ASSERT_EQ(stat(("/proc/" + std::to_string(pid)).c_str(), &process), 0);
  ASSERT_EQ(stat(("/proc/" + std::to_string(pid) + "/mem").c_str(), &memory), 0);
  EXPECT_EQ(process.st_uid, user);
  EXPECT_EQ(memory.st_uid, 0u);
  close(pipe_fds[1]);
  EXPECT_EQ(Wait(started).status, 106);
}

// One mapping of a process, from /proc/PID/smaps.
struct Mapping {
  unsigned long start = 0;
  unsigned long end = 0;
  std::string name;
  std::string flags;  // " rd wr mr ... " with a blank at each end
};

// The process's mappings; empty when the system lets the test not read
// them.
std::vector<Mapping> MappingsOf(std::int64_t pid) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::vector<Mapping> mappings;
  std::string line;
  while (std::getline(smaps, line)) {
    const std::string first = line.substr(0, line.find(' '));
    if (!first.empty() && first.back() != ':') {
      Mapping mapping;
      char dash = 0;
      std::istringstream fields(line);
      std::string permissions, offset, device, inode;
      fields >> std::hex >> mapping.start >> dash >> mapping.end >> permissions >> offset >>
          device >> inode;
      std::getline(fields >> std::ws, mapping.name);
      mappings.push_back(mapping);
    } else if (first == "VmFlags:" && !mappings.empty()) {
      mappings.back().flags = line.substr(8) + " ";
    }
  }
  return mappings;
}

// The page that holds the password of "-s" is left out of core dumps from
// the start of the run: the tool's own memory (its file's mappings and the
// zeroed pages that follow them) has a page the kernel marks "dd".
TEST_F(PasswordInputTest, ThePasswordPagesAreLeftOutOfDumps) {
  WriteFile("vellum.ini", "");
  int input = -1;
  const StartedTool started = StartWaitingForItsPassword(input);
  const std::vector<Mapping> mappings = MappingsOf(static_cast<pid_t>(started.process));
  close(input);
  EXPECT_EQ(Wait(started).status, 106);
  // A run that holds a password is closed to its user's other processes.
  if (mappings.empty()) GTEST_SKIP() << "only the superuser may read the mappings of the run";

  unsigned long tool_start = ~0ul;
  unsigned long tool_end = 0;
  for (const Mapping& mapping : mappings)
    if (mapping.name == Tool()) {
      tool_start = std::min(tool_start, mapping.start);
      tool_end = std::max(tool_end, mapping.end);
    }
  ASSERT_LT(tool_start, tool_end) << "no mapping of " << Tool();
  std::string left_out;
  for (const Mapping& mapping : mappings)
    if (mapping.flags.find(" dd ") != std::string::npos && mapping.start >= tool_start &&
        mapping.start < tool_end + (1ul << 20) && mapping.name != "[heap]")
      left_out += std::to_string(mapping.end - mapping.start) + " bytes ";
  EXPECT_NE(left_out, "") << "no page of the tool is left out of dumps";
}

}  // namespace
