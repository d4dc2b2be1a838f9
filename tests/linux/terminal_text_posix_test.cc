// Text from outside the tool on standard error, on POSIX: a process may give
// itself any name, and the run that waits for it must not hand that name
// to its user's terminal as it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/linux/named_holder.h"
#include "tests/tool_fixture.h"

namespace {

using TerminalTextPosixTest = ToolTest;

// The name sets the terminal's title, rings its bell, goes back to the
// start of the line and clears the screen: none of it reaches standard
// error as it is, nor does a file name made the same way.
TEST_F(TerminalTextPosixTest, AHolderNamedWithEscapeSequencesIsShownEscaped) {
  const std::string file = "e\x1b[1m.ini";
  WriteFile(file, "");
  NamedHolder holder(Path(file + ".lock"), "\x1b]0;own\x07\r\x1b[2J");
  const StartedTool run = Start({"-ma", "-ub", "-i" + file});
  // The notice comes after a second; the lock is let go once it is there,
  // well before the run's own wait runs out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(12);
  while (ReadWholeFile(run.err_file).find('\n') == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  holder.Release();
  const ToolResult result = Wait(run);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "User Add Successful\r\n");
  EXPECT_NE(result.err.find(Path("e\\x1b[1m.ini.lock") + ", held by process "),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find(" (\\x1b]0;own\\x07\\x0d\\x1b[2J)\n"), std::string::npos)
      << result.err;
  for (const char c : result.err)
    EXPECT_FALSE((static_cast<unsigned char>(c) < 32 && c != '\n') || c == '\x7f')
        << "byte " << static_cast<int>(c) << " in " << result.err;
}

}  // namespace
