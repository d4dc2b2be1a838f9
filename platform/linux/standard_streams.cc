// Standard output and error on POSIX: descriptors 1 and 2.
#include "platform/standard_streams.h"

#include <unistd.h>

#include "platform/linux/write_all.h"

int WriteToStandardStream(StandardStream stream, std::string_view text) {
  return WriteAllToDescriptor(stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO,
                              text);
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }
