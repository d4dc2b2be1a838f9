// The run log as a user finds it: the records runs leave in tarvex.log.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/log_file.h"
#include "platform/run_user.h"
#include "tests/log_fixture.h"

namespace {

// Each case starts without a log and either with an empty account file or with none. A missing
// file gives 101 and a bad mode gives 104. With -q only the header is logged, plus the found line
// when the file exists. Header parameters are joined with a trailing space, as typed, extras
// included.
TEST_F(LogTest, ARefusedRunLeavesItsHeaderAndErrorBlock) {
  // This line appears only in the cases whose account file exists, after the header.
  const std::string found = ": INI File Found :" + Path("vellum.ini");
  const struct {
    const char* label;
    bool file_exists;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> lines;
  } cases[] = {
      {"missing account file", false, {"-mc", "-ujdoe", "-l"}, 101,
       Join(Header("-mc -ujdoe -l "), ErrorLines(101, "INI File Not Found", "jdoe", "", "c"))},
      {"missing account file, quiet: header only", false, {"-mc", "-ujdoe", "-l", "-q"}, 101,
       Header("-mc -ujdoe -l -q ")},
      {"bad mode", true, {"-mx", "-ujdoe", "-l"}, 104,
       Join(Join(Header("-mx -ujdoe -l "), {found}),
            ErrorLines(104, "Bad Mode Parameter - Mode not supported.", "jdoe", "", "x"))},
      {"bad mode, quiet", true, {"-q", "-L", "-mx"}, 104, Join(Header("-q -L -mx "), {found})},
      {"parameters as typed, extra ones too", false, {"-MC", "-uJ Doe", "-LOG", "extra"}, 101,
       Join(Header("-MC -uJ Doe -LOG extra "),
            ErrorLines(101, "INI File Not Found", "J Doe", "", "c"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The log is removed so that Unstamped sees this case's record alone.
    std::remove(Path("tarvex.log").c_str());
    if (c.file_exists)
      WriteFile("vellum.ini", "");
    else
      std::remove(Path("vellum.ini").c_str());
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(Unstamped(), c.lines);
  }
}

// The cases run in order on one account file: the add creates jdoe, whom the change and the delete
// then find.
TEST_F(LogTest, ASuccessfulRunLogsTheAccountFileAndItsResult) {
  const std::string found = ": INI File Found :" + Path("vellum.ini");
  const struct {
    const char* label;
    std::vector<std::string> args;
    std::string out;
    std::vector<std::string> lines;
  } cases[] = {
      {"add", {"-ma", "-ujdoe", "-l"}, "User Add Successful\r\n",
       Join(Header("-ma -ujdoe -l "), {found, ": User Add Successful (jdoe)"})},
      {"quiet change with a password", {"-q", "-mc", "-ujdoe", "-psecret", "-l"}, "",
       Join(Header("-q -mc -ujdoe -p******** -l "), {found, ": User Change Successful (jdoe)"})},
      {"delete", {"-md", "-ujdoe", "-l"}, "User Delete Successful\r\n",
       Join(Header("-md -ujdoe -l "), {found, ": User Delete Successful (jdoe)"})},
  };
  WriteFile("vellum.ini", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::remove(Path("tarvex.log").c_str());
    const ToolResult result = RunTarvex(c.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(Unstamped(), c.lines);
  }
  // The whole file is searched, stamps included, not just the unstamped lines.
  EXPECT_EQ(ReadFile("tarvex.log").find("secret"), std::string::npos);
}

// Only with -w: the header and every line after it stay as they are without.
TEST_F(LogTest, WithWTheLineAfterTheHeaderNamesWhoRanTheTool) {
  const RunUser user = CurrentRunUser();
  std::string run_by = ": Run by :" + user.name;
  // The run-by line names the sudo caller only when CurrentRunUser reports one.
  if (!user.sudo_caller.empty()) run_by += " (through sudo by " + user.sudo_caller + ")";
  const std::string found = ": INI File Found :" + Path("vellum.ini");
  const struct {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> lines;
  } cases[] = {
      {"an add", {"-ma", "-ujdoe", "-w", "-l"}, 0,
       Join(Header("-ma -ujdoe -w -l "), {run_by, found, ": User Add Successful (jdoe)"})},
      {"a quiet refusal, the letter in capitals", {"-q", "-mx", "-l", "-W"}, 104,
       Join(Header("-q -mx -l -W "), {run_by, found})},
      {"a refusal before the account file is found", {"-w", "-l", "-inowhere.ini", "-md"}, 101,
       Join(Join(Header("-w -l -inowhere.ini -md "), {run_by}),
            {": ERROR :101:INI File Not Found", ":   USER  :", ":   PASS  :", ":   GROUP :",
             ":   MODE  :d", ":   INI   :" + Path("nowhere.ini")})},
      {"without -w", {"-md", "-ujdoe", "-l"}, 0,
       Join(Header("-md -ujdoe -l "), {found, ": User Delete Successful (jdoe)"})},
  };
  // An empty name would make run_by match a bare ": Run by :" line.
  ASSERT_FALSE(user.name.empty());
  WriteFile("vellum.ini", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::remove(Path("tarvex.log").c_str());
    EXPECT_EQ(RunTarvex(c.args).status, c.status);
    EXPECT_EQ(Unstamped(), c.lines);
  }
}

// The log is not removed between the two runs, so the second record follows the first with nothing
// in between. The second header closes the first run's error block.
TEST_F(LogTest, EveryRunAddsARecord) {
  WriteFile("vellum.ini", "");
  EXPECT_EQ(RunTarvex({"-mx", "-ujdoe", "-l"}).status, 104);
  EXPECT_EQ(RunTarvex({"-mx", "-ubob", "-l"}).status, 104);
  const std::string found = ": INI File Found :" + Path("vellum.ini");
  const std::string bad_mode = "Bad Mode Parameter - Mode not supported.";
  EXPECT_EQ(Unstamped(),
            Join(Join(Join(Join(Header("-mx -ujdoe -l "), {found}),
                           ErrorLines(104, bad_mode, "jdoe", "", "x")),
                      Join(Header("-mx -ubob -l "), {found})),
                 ErrorLines(104, bad_mode, "bob", "", "x")));
}

// In every case no log file may appear, whether the run succeeds or is refused.
TEST_F(LogTest, RunsWithoutTheLogSwitchOrWithAnEmptyListLeaveNoLog) {
  WriteFile("vellum.ini", "");
  const struct {
    const char* label;
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"log alone", {"-l"}, 0},
      {"log and quiet alone", {"-l", "-q"}, 0},
      {"no log switch", {"-mx"}, 104},
      {"a value starting with l is no switch (it lists the accounts)", {"-ml"}, 0},
      {"who ran the tool, without the log", {"-mx", "-w"}, 104},
      {"who ran the tool, and the log, alone", {"-w", "-l"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(RunTarvex(c.args).status, c.status);
    EXPECT_FALSE(Exists("tarvex.log"));
  }
}

TEST_F(LogTest, TheLogNeverHoldsAPasswordOrAControlCharacter) {
  WriteFile("vellum.ini", "");
  const ToolResult result =
      RunTarvex({"-mx", "-uj\rd\ne\x1a\x7f", "-psecret", "-P", "-Psecret2", "-h\tx", "-l"});
  EXPECT_EQ(result.status, 104);
  // The console shows the password to the one who typed it.
  EXPECT_NE(result.out.find("Pass  :secret\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile("tarvex.log").find("secret"), std::string::npos);
  EXPECT_EQ(Unstamped(),
            Join(Join(Header("-mx -uj?d?e?? -p******** -P ******** -h?x -l "),
                      {": INI File Found :" + Path("vellum.ini")}),
                 ErrorLines(104, "Bad Mode Parameter - Mode not supported.", "j?d?e??",
                            "********", "x")));
}

// "-p S3cret" leaves -p without a value and S3cret as an extra parameter:
// still the password as typed, so it never reaches the log either.
TEST_F(LogTest, APasswordTypedApartFromItsOptionIsMasked) {
  WriteFile("vellum.ini", "");
  // The standalone "S3cret" is masked where it stands, giving "-p ********", while the PASS line
  // stays empty.
  const ToolResult result = RunTarvex({"-mx", "-ujdoe", "-p", "S3cret", "-l"});
  EXPECT_EQ(result.status, 104);
  EXPECT_EQ(ReadFile("tarvex.log").find("S3cret"), std::string::npos);
  EXPECT_EQ(Unstamped(),
            Join(Join(Header("-mx -ujdoe -p ******** -l "), {": INI File Found :" + Path("vellum.ini")}),
                 ErrorLines(104, "Bad Mode Parameter - Mode not supported.", "jdoe", "", "x")));
}

// A \x1a mark within the last 128 bytes is cut away together with anything after it, and the new
// record follows right after. In the third case the mark is 203 bytes from the end (1 + 200 + 2),
// so it stays. No account file exists, hence 101.
TEST_F(LogTest, AnEndOfFileMarkNearTheEndIsCutAway) {
  const std::string old_record = "01/02/03 04:05:06: old\r\n";
  const std::string far(200, 'x');
  const struct {
    const char* label;
    std::string before;
    std::string kept;
  } cases[] = {
      {"mark at the end", old_record + "\x1a", old_record},
      {"mark and text after it", old_record + "\x1a" + "junk", old_record},
      {"mark farther than 128 bytes from the end stays", "\x1a" + far + "\r\n",
       "\x1a" + far + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("tarvex.log", c.before);
    EXPECT_EQ(RunTarvex({"-mx", "-l"}).status, 101);
    const std::string log = ReadFile("tarvex.log");
    EXPECT_EQ(log.substr(0, c.kept.size()), c.kept);
    EXPECT_EQ(log.substr(c.kept.size(), kSeparator.size() + 2), kSeparator + "\r\n");
  }
}

TEST_F(LogTest, ALogThatCannotBeOpenedEndsTheRunWith217) {
  // A folder at the log's path cannot be opened as a file, which ends the run with 217.
  ASSERT_TRUE(std::filesystem::create_directory(Path("tarvex.log")));
  WriteFile("vellum.ini", "");
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "not quiet");
    std::vector<std::string> args = {"-mx", "-ujdoe", "-l"};
    if (quiet) args.push_back("-q");
    const ToolResult result = RunTarvex(args);
    EXPECT_EQ(result.status, 217);
    // Besides the shape, the size must match, so standard output holds exactly this line with
    // eight upper-case hex digits.
    const std::string_view shape = "Runtime error 217 at FFFFFFFF\r\n";
    EXPECT_TRUE(result.out.size() == shape.size() && StartsWithShape(result.out, shape))
        << result.out;
    if (!quiet) {
      EXPECT_NE(result.err.find(Path("tarvex.log")), std::string::npos) << result.err;
    }
  }
}

TEST_F(LogTest, ARunEndedBy217StillEndsItsRecord) {
  // A UTF-16 account file is refused (217) after the log is open.
  WriteFile("vellum.ini", std::string("\xFF\xFE[\0U\0]\0", 8));
  const std::string found = ": INI File Found :" + Path("vellum.ini");
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "not quiet");
    std::remove(Path("tarvex.log").c_str());
    std::vector<std::string> args = {"-ma", "-ujdoe", "-l"};
    if (quiet) args.push_back("-q");
    const ToolResult result = RunTarvex(args);
    EXPECT_EQ(result.status, 217);
    const std::vector<std::string> lines = Unstamped();
    // The six lines are the separator, ": Program executed.", the parameters, the found line, the
    // run-time error line and the reason.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              Join(Header(quiet ? "-ma -ujdoe -l -q " : "-ma -ujdoe -l "), {found}));
    // The same run-time error line as on standard output, and the reason
    // given on standard error.
    EXPECT_EQ(lines[4] + "\r\n", ": " + result.out);
    ASSERT_EQ(result.err.rfind("tarvex: ", 0), 0u) << result.err;
    // Standard error starts with "tarvex: ", whose 8 characters are dropped. The log's reason line
    // is ": " followed by the rest.
    EXPECT_EQ(lines[5] + "\n", ": " + result.err.substr(8));
  }
}

TEST_F(LogTest, ARunWaitsWhileAnotherHoldsTheLog) {
  WriteFile("vellum.ini", "");
  WriteFile("tarvex.log", "");
  // Held as another run holds it.
  LogFileHandle* holder = OpenLogFile(Path("tarvex.log"));
  const StartedTool started = Start({"-mx", "-ujdoe", "-l"});
  // After 300 ms the run must still be waiting. The held line must then come before its whole
  // record.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(StillRunning(started)) << "the run did not wait";
  AppendToLogFile(*holder, "01/02/03 04:05:06: held\r\n");
  CloseLogFile(holder);
  EXPECT_EQ(Wait(started).status, 104);
  EXPECT_EQ(Unstamped(),
            Join(Join(Join({": held"}, Header("-mx -ujdoe -l ")),
                      {": INI File Found :" + Path("vellum.ini")}),
                 ErrorLines(104, "Bad Mode Parameter - Mode not supported.", "jdoe", "", "x")));
}

// Eight runs start at once. Each must leave exactly one whole record, and every even run's account
// must survive the others' writes.
TEST_F(LogTest, RunsSideBySideEachLeaveAWholeRecord) {
  WriteFile("vellum.ini", "");
  // Even runs add their account, odd ones are refused.
  constexpr int kRuns = 8;
  const auto mode = [](int run) { return run % 2 == 0 ? std::string("a") : std::string("x"); };
  std::vector<StartedTool> started;
  for (int i = 0; i < kRuns; ++i)
    started.push_back(Start({"-m" + mode(i), "-uuser" + std::to_string(i), "-l"}));
  for (int i = 0; i < kRuns; ++i)
    EXPECT_EQ(Wait(started[static_cast<std::size_t>(i)]).status, i % 2 == 0 ? 0 : 104);

  // Cut the log into records at the separators; each must be exactly one
  // run's record.
  const std::vector<std::string> lines = Unstamped();
  std::vector<std::vector<std::string>> records;
  for (const std::string& line : lines) {
    // Each separator opens a new record, so a line before the first one fails the test.
    if (line == kSeparator) records.emplace_back();
    ASSERT_FALSE(records.empty()) << "text before the first separator";
    records.back().push_back(line);
  }
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kRuns));
  std::vector<int> seen;
  const std::string found = ": INI File Found :" + Path("vellum.ini");
  for (const auto& record : records) {
    ASSERT_GE(record.size(), 3u);
    // record[2] is the parameters line. For example, in "... -ma -uuser6 -l " the 7 characters of
    // " -uuser" are skipped, and stoi reads 6, stopping at the space.
    const int run = std::stoi(record[2].substr(record[2].find(" -uuser") + 7));
    seen.push_back(run);
    const std::string user = "user" + std::to_string(run);
    const std::vector<std::string> header =
        Join(Header("-m" + mode(run) + " -u" + user + " -l "), {found});
    if (run % 2 == 0) {
      EXPECT_EQ(record, Join(header, {": User Add Successful (" + user + ")"}));
    } else {
      EXPECT_EQ(record, Join(header, ErrorLines(104, "Bad Mode Parameter - Mode not supported.",
                                                user, "", "x")));
    }
  }
  // Sorted, the runs seen must be 0 to 7, each once; a duplicate or missing record breaks the
  // match.
  std::sort(seen.begin(), seen.end());
  for (int i = 0; i < kRuns; ++i) {
    EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    const std::string section = "[USER=user" + std::to_string(i) + "]";
    EXPECT_EQ(ReadFile("vellum.ini").find(section) != std::string::npos, i % 2 == 0) << section;
  }
}

}  // namespace
