// The command line on Windows: the system hands over one raw line, which the
// tool cuts itself.
#include "platform/parameters.h"

#include <windows.h>

#include "platform/runtime_error.h"

namespace {

std::string executable_path;
std::vector<std::string> parameters;

// The executable's full path as the system reports it.
std::string ReadExecutablePath() {
  std::string path(MAX_PATH + 1, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      EndWithRuntimeError("cannot read the executable's path", "", static_cast<int>(GetLastError()));
    // A path that fills the buffer was cut.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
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
