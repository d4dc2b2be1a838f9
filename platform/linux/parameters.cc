// The command line on POSIX: the system hands over an argument vector.
#include "platform/parameters.h"

#include <errno.h>
#include <unistd.h>

#include "platform/runtime_error.h"

namespace {

std::string executable_path;
std::vector<std::string> parameters;

// The executable's full path as the kernel knows it.
std::string ReadExecutablePath() {
  const std::string path = ReadIntoGrowingBuffer(
      [](char* buffer, std::size_t size) { return readlink("/proc/self/exe", buffer, size); });
  if (path.empty()) EndWithRuntimeError("cannot read the executable's path", "/proc/self/exe", errno);
  return path;
}

}  // namespace

void RecordParameters(int argc, char** argv) {
  executable_path = ReadExecutablePath();
  // Each element is one parameter, unchanged; empty elements are not counted.
  parameters.clear();
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '\0') parameters.emplace_back(argv[i]);
  }
}

const std::string& ExecutablePath() { return executable_path; }

const std::vector<std::string>& CommandParameters() { return parameters; }
