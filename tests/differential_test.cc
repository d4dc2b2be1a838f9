// A batch against its lines' single runs, over random account files and
// random operations: the batch is its lines' single runs, in order, written
// at once. When every line would succeed, the batch succeeds with their
// output and leaves their file; when one would be refused, the first such
// line decides the batch's status and error block, and nothing is written.
// A test run ("-t") of the batch says the same and changes nothing.
//
// The seeds are fixed; TARVEX_DIFFERENTIAL_SEED=N tries others. A failure
// shows its seed, the file and the lines.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/test_random.h"
#include "tests/tool_fixture.h"

namespace {

const std::vector<std::string> kUsers = {"a", "b", "A", "carol", "Carol", "d e"};

// An account file: accounts (some twice, some in other letter case), other
// sections, comments and blank lines; LF or CR LF; maybe no final break.
std::string RandomFile(TestRandom& random) {
  const std::string line_end = random.OneIn(3) ? "\n" : "\r\n";
  std::string file;
  for (std::size_t n = random.Below(8); n > 0; --n) {
    switch (random.Below(5)) {
      case 0: file += "; comment" + line_end; break;
      case 1: file += line_end; break;
      case 2: file += "[GLOBAL]" + line_end + "Version=1" + line_end; break;
      default:
        file += "[USER=" + random.Pick(kUsers) + "]" + line_end;
        for (std::size_t k = random.Below(4); k > 0; --k)
          file += random.Pick<std::string>({"Group=x", "Password=$old", "tarvex=1", "Group=",
                                            "access1=/A,R", "Homedir = /home"}) +
                  line_end;
    }
  }
  if (!file.empty() && random.OneIn(4)) file.resize(file.size() - line_end.size());
  return file;
}

// A value as an option gives it: blanks, quotes, "=", empty, long.
std::string RandomValue(TestRandom& random) {
  switch (random.Below(7)) {
    case 0: return "";
    case 1: return "two words";
    case 2: return "it's";
    case 3: return "a=b";
    case 4: return std::string(200, 'v');
    default: return random.Pick<std::string>({"staff", "x", "users"});
  }
}

// One operation's parameters.
std::vector<std::string> RandomOperation(TestRandom& random) {
  std::vector<std::string> words;
  words.push_back("-m" + random.Pick<std::string>({"a", "a", "c", "c", "d", "add", "x"}));
  if (!random.OneIn(12)) words.push_back("-u" + random.Pick(kUsers));
  for (std::size_t n = random.Below(4); n > 0; --n) {
    switch (random.Below(6)) {
      case 0: words.push_back("-g" + RandomValue(random)); break;
      case 1: words.push_back("-h" + RandomValue(random)); break;
      case 2: words.push_back("-e" + random.Pick<std::string>({"yes", "no", "junk"})); break;
      case 3: words.push_back("-a/srv/" + RandomValue(random) + ",rwl"); break;
      case 4: words.push_back("-p" + random.Pick<std::string>({"S3cret", "pass word", ""})); break;
      default: words.push_back("-f" + RandomValue(random)); break;
    }
  }
  return words;
}

// The words as a batch line: words with blanks quoted.
std::string BatchLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += word.find(' ') == std::string::npos ? word : "\"" + word + "\"";
  }
  return line;
}

class DifferentialTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // The stand-in library encodes without a salt: the same password, the
    // same text, whichever run encodes it.
    std::filesystem::copy_file(STAND_IN_PASSWD, Path(PASSWD_LIBRARY_NAME),
                               std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(DifferentialTest, ABatchIsItsLinesSingleRunsWrittenAtOnce) {
  unsigned first_seed = 1;
  int cases = kDifferentialCases;
  if (const char* seed = std::getenv("TARVEX_DIFFERENTIAL_SEED")) {
    first_seed = static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
  }
  for (unsigned seed = first_seed; seed < first_seed + static_cast<unsigned>(cases); ++seed) {
    TestRandom random(seed);
    const std::string before = RandomFile(random);
    std::vector<std::vector<std::string>> operations;
    std::string batch;
    for (std::size_t n = 1 + random.Below(6); n > 0; --n) {
      operations.push_back(RandomOperation(random));
      batch += BatchLine(operations.back()) + (random.OneIn(3) ? "\r\n" : "\n");
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + "\nfile: " + ::testing::PrintToString(before) +
                 "\nbatch:\n" + batch);

    // The single runs, in order, up to the first refused.
    WriteFile("vellum.ini", before);
    int status = 0;
    std::string out;
    for (const std::vector<std::string>& words : operations) {
      const ToolResult single = RunTarvex(words);
      if (single.status != 0) {
        status = single.status;
        // A batch never shows a password: its error block masks it.
        out = single.out;
        for (const std::string& word : words) {
          if (word.size() <= 2 || (word[1] != 'p' && word[1] != 'P')) continue;
          const std::string shown = "\r\nPass  :" + word.substr(2) + "\r\n";
          if (const std::size_t at = out.find(shown); at != std::string::npos)
            out.replace(at, shown.size(), "\r\nPass  :********\r\n");
          break;
        }
        break;
      }
      out += single.out;
    }
    const std::string after = status == 0 ? ReadFile("vellum.ini") : before;

    WriteFile("jobs.txt", batch);
    LetOthersRead("jobs.txt", false);
    for (const bool test_run : {true, false}) {
      SCOPED_TRACE(test_run ? "the batch with -t" : "the batch");
      WriteFile("vellum.ini", before);
      // The stand-in library's record of its calls is no file of the tool's.
      std::remove(Path("make-password-calls").c_str());
      const std::vector<std::string> listed = ListDir();
      const ToolResult result =
          RunTarvex(test_run ? std::vector<std::string>{"-bjobs.txt", "-t"}
                             : std::vector<std::string>{"-bjobs.txt"});
      EXPECT_EQ(result.status, status) << result.err;
      EXPECT_EQ(result.out, out);
      EXPECT_EQ(ReadFile("vellum.ini"), test_run ? before : after);
      if (test_run) {
        std::remove(Path("make-password-calls").c_str());
        EXPECT_EQ(ListDir(), listed);
      }
    }
    if (HasFailure()) return;
  }
}

}  // namespace
