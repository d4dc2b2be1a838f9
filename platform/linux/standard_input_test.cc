// Standard input read from a file, or closed, on POSIX: descriptor 0 is
// replaced with dup2 or closed, the previous one kept aside.
#include "platform/standard_input_test.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

// Descriptor 0 comes to read bytes from a temporary file; when the file cannot be made, the test
// fails and neither file_ nor descriptor 0 is touched.
StandardInputFromFile::StandardInputFromFile(const std::string& bytes) {
  char path[] = "/tmp/tarvex-input-XXXXXX";
  const int file = mkstemp(path);
  if (file < 0) {
    ADD_FAILURE() << "cannot make a file in /tmp";
    return;
  }
  // The name goes at once; the open descriptor keeps the file alive until it is closed.
  unlink(path);
  if (write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    ADD_FAILURE() << "cannot write the input";
  lseek(file, 0, SEEK_SET);
  file_ = file;
  saved_ = dup(STDIN_FILENO);
  dup2(file, STDIN_FILENO);
}

StandardInputFromFile::~StandardInputFromFile() {
  if (file_ < 0) return;
  dup2(static_cast<int>(saved_), STDIN_FILENO);
  close(static_cast<int>(saved_));
  close(static_cast<int>(file_));
}

std::int64_t StandardInputFromFile::Consumed() const {
  // Descriptor 0 was made from file_ by dup2 and shares its offset, so this counts the bytes read
  // from standard input.
  return lseek(static_cast<int>(file_), 0, SEEK_CUR);
}

NoStandardInput::NoStandardInput() {
  saved_ = dup(STDIN_FILENO);
  close(STDIN_FILENO);
}

NoStandardInput::~NoStandardInput() {
  dup2(static_cast<int>(saved_), STDIN_FILENO);
  close(static_cast<int>(saved_));
}
