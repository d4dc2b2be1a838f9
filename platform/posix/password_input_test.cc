// Reading a password line from standard input that is not a terminal.
#include "platform/password_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

// Standard input read from a file holding the given bytes, for the life of
// the object; the file's offset shows what was consumed.
class InputFromFile {
 public:
  explicit InputFromFile(const std::string& bytes) {
    char path[] = "/tmp/tarvex-input-XXXXXX";
    // mkstemp replaces the X's and opens the file. Removing the name right away leaves the open
    // descriptor usable until it is closed.
    file_ = mkstemp(path);
    unlink(path);
    if (write(file_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      ADD_FAILURE() << "cannot write the input";
    // Rewinds so that reads start at the first byte written.
    lseek(file_, 0, SEEK_SET);
    // The saved copy of standard input is what the destructor puts back.
    saved_ = dup(STDIN_FILENO);
    // Standard input and file_ now share one open file, so reads through standard input move
    // file_'s offset.
    dup2(file_, STDIN_FILENO);
  }
  ~InputFromFile() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
    close(file_);
  }
  // That shared offset counts the bytes the reader consumed.
  off_t Consumed() const { return lseek(file_, 0, SEEK_CUR); }

 private:
  int file_ = -1;
  int saved_ = -1;
};

TEST(ReadPasswordLine, ReadsOneLineAndWipesWhatIsNoPassword) {
  // Six bytes hold five password bytes plus the terminating NUL.
  constexpr std::size_t kSize = 6;  // passwords of up to 5 bytes
  struct {
    const char* label;
    std::string input;
    PasswordLineStatus status;
    std::string password;
    // Bytes read from input. "abcdef\nrest" stops at 6, before the line end. "abcde\rx\n" stops at
    // 7: the CR is only decided on once "x" is read. A NUL-byte line is read through its "\n", so
    // 4.
    off_t consumed;
  } const cases[] = {
      {"a line", "abc\nrest", PasswordLineStatus::Read, "abc", 4},
      {"CR LF", "abc\r\nrest", PasswordLineStatus::Read, "abc", 5},
      {"no line end", "abc", PasswordLineStatus::Read, "abc", 3},
      {"a CR alone at the end stays", "ab\r", PasswordLineStatus::Read, "ab\r", 3},
      {"a CR before other text stays", "a\rb\n", PasswordLineStatus::Read, "a\rb", 4},
      {"the longest that fits", "abcde\n", PasswordLineStatus::Read, "abcde", 6},
      {"the longest that fits, with CR LF", "abcde\r\n", PasswordLineStatus::Read, "abcde", 7},
      {"one byte too long: nothing read after it", "abcdef\nrest", PasswordLineStatus::TooLong,
       "", 6},
      {"a CR that makes it too long", "abcde\rx\n", PasswordLineStatus::TooLong, "", 7},
      {"a NUL byte, read to its end", std::string("a\0b\nrest", 8), PasswordLineStatus::NulByte,
       "", 4},
      {"an empty line", "\nrest", PasswordLineStatus::Empty, "", 1},
      {"an empty line with CR LF", "\r\nrest", PasswordLineStatus::Empty, "", 2},
      {"no input at all", "", PasswordLineStatus::EndOfInput, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    InputFromFile input(c.input);
    char buffer[kSize];
    // Filling the buffer with "*" shows every byte the reader writes or wipes.
    std::fill(buffer, buffer + kSize, '*');
    const PasswordLine line = ReadPasswordLine("never shown: ", buffer, kSize);
    EXPECT_EQ(line.Status, c.status);
    EXPECT_EQ(line.Length, c.password.size());
    EXPECT_EQ(input.Consumed(), c.consumed);
    if (c.status == PasswordLineStatus::Read) {
      EXPECT_EQ(std::string(buffer, line.Length), c.password);
      // A read password is followed by a NUL, so "abc" leaves buffer[3] at zero.
      EXPECT_EQ(buffer[line.Length], '\0');
    } else {
      // Every other outcome must leave all six bytes zero.
      EXPECT_EQ(std::string(buffer, kSize), std::string(kSize, '\0'));
    }
  }
}

TEST(ReadPasswordLine, StandardInputFromAFileIsNoTerminal) {
  InputFromFile input("x\n");
  // Standard input now comes from a file, so it is no terminal.
  EXPECT_FALSE(StandardInputIsTerminal());
}

}  // namespace
