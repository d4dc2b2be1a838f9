// The command line on Windows: the system hands over one raw line, which the
// tool cuts itself.
#include "platform/parameters.h"

#include <windows.h>

#include "platform/runtime_error.h"

namespace {

std::string executable_path;
std::vector<std::string> parameters;

// The executable's full path as the system reports it (a path that fills
// the buffer was cut).
std::string ReadExecutablePath() {
  const std::string path = ReadIntoGrowingBuffer([](char* buffer, std::size_t size) {
    const DWORD length = GetModuleFileNameA(nullptr, buffer, static_cast<DWORD>(size));
    return length == 0 ? -1L : static_cast<long>(length);
  });
  if (path.empty())
    EndWithRuntimeError("cannot read the executable's path", "", static_cast<int>(GetLastError()));
  return path;
}

}  // namespace

void RecordParameters(int, char**) {
  executable_path = ReadExecutablePath();
  const char* raw = GetCommandLineA();
  std::vector<std::string> words = CutCommandLine(raw == nullptr ? "" : raw);
  // The first word names the program; parameter 0 is the path read above.
  parameters.assign(words.size() > 1 ? std::make_move_iterator(words.begin() + 1)
                                     : std::make_move_iterator(words.end()),
                    std::make_move_iterator(words.end()));
}

const std::string& ExecutablePath() { return executable_path; }

const std::vector<std::string>& CommandParameters() { return parameters; }
