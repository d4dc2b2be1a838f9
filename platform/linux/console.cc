// Standard output on POSIX.
#include "platform/console.h"

#include <unistd.h>

#include <string>

#include "platform/linux/write_all.h"
#include "platform/runtime_error.h"

// Output lines end in "\r\n" and error lines in "\n". Only a failed write to standard output ends
// the run; a failed error line is dropped.
void WriteConsoleLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  if (const int error = WriteAllToDescriptor(STDOUT_FILENO, line))
    EndWithRuntimeError("cannot write to", "standard output", error);
}

void WriteErrorLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text).append("\n");
  WriteAllToDescriptor(STDERR_FILENO, line);
}
