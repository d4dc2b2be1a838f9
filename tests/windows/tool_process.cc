// Whole-program test fixture on Windows: runs are started with CreateProcessA
// and the exact command line the case gives (no shell, no rewriting), their
// standard output and error sent to files.
#include "tests/tool_fixture.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/batch_source.h"

namespace {

// A word of the command line as the tool cuts it: quoted when it is empty
// or holds a separator (a character from 1 to 32). A double quote cannot be
// passed at all.
std::string Quoted(const std::string& word) {
  bool plain = !word.empty();
  for (const char c : word)
    plain = plain && !(static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 32);
  if (word.find('"') != std::string::npos) ADD_FAILURE() << "no quote can be passed: " << word;
  return plain ? word : "\"" + word + "\"";
}

// An inheritable handle on a file, for a run's standard handle.
HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The environment block: this process's, with the given variables in place
// of any of the same name.
std::string EnvironmentBlock(const std::vector<std::string>& added) {
  std::string block;
  char* strings = GetEnvironmentStringsA();
  for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
    const std::string_view text(entry);
    const std::string_view name = text.substr(0, text.find('=', 1) + 1);
    bool replaced = false;
    for (const std::string& variable : added)
      replaced |= CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, variable.data(),
                                 static_cast<int>(std::min(variable.size(), name.size())),
                                 name.data(), static_cast<int>(name.size())) == CSTR_EQUAL;
    if (!replaced) block.append(text).append(1, '\0');
  }
  FreeEnvironmentStringsA(strings);
  for (const std::string& variable : added) block.append(variable).append(1, '\0');
  return block.append(1, '\0');
}

}  // namespace

// STATUS_DLL_NOT_FOUND.
const int kMissingLibraryStatus = static_cast<int>(0xC0000135);
// Windows shows a message box instead; wine writes nothing unless asked to.
const bool kLoaderNamesMissingLibrary = false;
// The user's settings; under wine, those of the locale it was started in.
const bool kSettingsFromEnvironment = false;

// Each run starts a Windows process under wine, many times slower than a
// process on Linux: fewer cases.
const int kDifferentialCases = 12;

bool ToolTest::Exists(std::string_view name) const {
  return GetFileAttributesA(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

StartedTool ToolTest::Start(const std::vector<std::string>& args,
                            const StartOptions& options) const {
  StartedTool started;
  const int n = ++runs_;
  started.out_file = scratch_ + "\\out" + std::to_string(n);
  started.err_file = scratch_ + "\\err" + std::to_string(n);
  if (!options.prefix.empty() || options.file_size_limit >= 0 || options.stdin_fd >= 0) {
    ADD_FAILURE() << "a prefix, a file size limit or a descriptor is for POSIX only";
    return started;
  }

  std::string command_line = options.raw_command_line;
  if (command_line.empty()) {
    command_line = Quoted(Tool());
    for (const std::string& arg : args) command_line += " " + Quoted(arg);
  }
  const std::string cwd = options.cwd.empty() ? Dir() : options.cwd;
  const std::string out = options.stdout_path.empty() ? started.out_file : options.stdout_path;

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = options.close_stdin
                         ? INVALID_HANDLE_VALUE
                         : Inheritable(options.stdin_path.empty() ? "NUL" : options.stdin_path,
                                       GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = options.close_stdout ? INVALID_HANDLE_VALUE
                                            : Inheritable(out, GENERIC_WRITE, CREATE_ALWAYS);
  startup.hStdError = Inheritable(started.err_file, GENERIC_WRITE, CREATE_ALWAYS);
  std::string environment = EnvironmentBlock(options.environment);
  PROCESS_INFORMATION process{};
  const BOOL made = CreateProcessA(Tool().c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                                   environment.data(), cwd.c_str(), &startup, &process);
  const DWORD error = GetLastError();
  for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!made) {
    ADD_FAILURE() << "cannot start " << Tool() << ": error " << error;
    return started;
  }
  CloseHandle(process.hThread);
  started.process = reinterpret_cast<std::intptr_t>(process.hProcess);
  return started;
}

ToolResult ToolTest::Wait(const StartedTool& started) const {
  ToolResult result;
  if (started.process == -1) return result;
  const HANDLE process = reinterpret_cast<HANDLE>(started.process);
  WaitForSingleObject(process, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process, &status);
  result.status = static_cast<int>(status);
  result.pid = GetProcessId(process);
  CloseHandle(process);
  result.out = ReadWholeFile(started.out_file);
  result.err = ReadWholeFile(started.err_file);
  return result;
}

bool ToolTest::StillRunning(const StartedTool& started) const {
  return WaitForSingleObject(reinterpret_cast<HANDLE>(started.process), 0) == WAIT_TIMEOUT;
}

void ToolTest::Kill(const StartedTool& started) const {
  TerminateProcess(reinterpret_cast<HANDLE>(started.process), 137);
}

bool ToolTest::IsRoot() { return false; }

// The file's own access list, protected from its folder's: full access for
// the user the tests run as, and reading for everyone when others. A list
// that already says what is asked is left alone (wine cannot keep a list
// of the owner alone: it makes the list up from the file's mode).
void ToolTest::LetOthersRead(const std::string& name, bool others) const {
  if (ReadableByOthers(Path(name)) == others) return;
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  char buffer[256];
  DWORD size = 0;
  const BOOL got = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
  CloseHandle(token);
  ASSERT_TRUE(got);
  char* user = nullptr;
  ASSERT_TRUE(ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &user));
  const std::string text =
      std::string("D:P(A;;FA;;;") + user + ")" + (others ? "(A;;FR;;;WD)" : "");
  LocalFree(user);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(text.c_str(), SDDL_REVISION_1,
                                                                   &descriptor, nullptr));
  BOOL present = FALSE, defaulted = FALSE;
  PACL list = nullptr;
  GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted);
  std::string path = Path(name);
  const DWORD set = SetNamedSecurityInfoA(path.data(), SE_FILE_OBJECT,
                                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                          nullptr, nullptr, list, nullptr);
  LocalFree(descriptor);
  ASSERT_EQ(set, static_cast<DWORD>(ERROR_SUCCESS)) << name;
  // wine gives a list of the owner alone mode 0775.
  ASSERT_EQ(ReadableByOthers(Path(name)), others)
      << name << ": this system cannot keep the access list asked for (under wine, start its "
      << "server through scripts/wine-env.sh, which makes new files their owner's alone)";
}

ToolResult ToolTest::RunAsNobody(const std::vector<std::string>&) const {
  ADD_FAILURE() << "running as another user is for POSIX only";
  return {};
}
