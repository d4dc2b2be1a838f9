// Whole-program test fixture on POSIX: runs are forked and executed, their
// standard output and error sent to files.
#include "tests/tool_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

// 127 is also the status the child below exits with when exec fails, so a run whose program cannot
// start at all ends with this number.
const int kMissingLibraryStatus = 127;
const bool kLoaderNamesMissingLibrary = true;
// LogTest::Unstamped passes this to StampLength as its c_locale argument. With LC_ALL=C set by
// LogTest::SetUp, stamps are then read in the C locale's mm/dd/yy, 24-hour shape.
const bool kSettingsFromEnvironment = true;

const int kDifferentialCases = 100;

// lstat does not follow a symbolic link, so a link whose target is gone still counts as existing.
bool ToolTest::Exists(std::string_view name) const {
  struct stat st;
  return lstat(Path(name).c_str(), &st) == 0;
}

StartedTool ToolTest::Start(const std::vector<std::string>& args,
                            const StartOptions& options) const {
  StartedTool started;
  // Each start takes the next number from runs_, so every run gets its own out and err files in
  // the scratch folder and no run overwrites another's.
  const int n = ++runs_;
  started.out_file = scratch_ + "/out" + std::to_string(n);
  started.err_file = scratch_ + "/err" + std::to_string(n);

  const std::string tool = Tool();
  const std::string cwd = options.cwd.empty() ? Dir() : options.cwd;
  const std::string out = options.stdout_path.empty() ? started.out_file : options.stdout_path;
  // The argv and envp pointers point into tool, args, options.prefix and variables. Those must
  // stay unchanged until exec, and they do, because the child execs from this frame.
  std::vector<char*> argv;
  for (const auto& word : options.prefix) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(const_cast<char*>(tool.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The environment, with the options' variables in place of any of the
  // same name.
  std::vector<std::string> variables = options.environment;
  // Each name is cut to include its '=', so an added "LC_ALL=C" replaces LC_ALL but not LC_ALLX.
  // An entry with no '=' gives an empty name, which every added variable matches. Such an entry is
  // therefore dropped whenever options.environment is not empty.
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view entry(*variable);
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& added : options.environment) replaced |= added.rfind(name, 0) == 0;
    if (!replaced) variables.emplace_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  started.process = fork();
  // A failed fork leaves process negative, and Wait then returns an empty result without waiting.
  if (started.process < 0) {
    ADD_FAILURE() << "cannot fork";
    return started;
  }
  if (started.process == 0) {
    // In the child: only async-signal-safe calls until exec.
    const int in = options.stdin_fd >= 0 ? options.stdin_fd
                   : open(options.stdin_path.empty() ? "/dev/null" : options.stdin_path.c_str(),
                          O_RDONLY);
    const int err = open(started.err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(err, 2);
    if (options.close_stdout) {
      close(1);
    } else {
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(o, 1);
      // A duplicate is closed only above 2, so a descriptor that already was 0, 1 or 2 is not
      // closed right after dup2 put it in place.
      if (o > 2) close(o);
    }
    if (in > 2) close(in);
    if (err > 2) close(err);
    // Last, so that no descriptor opened above takes its place.
    if (options.close_stdin) close(0);
    // RLIMIT_FSIZE makes writes past the limit fail. The process also gets SIGXFSZ, which Wait
    // reports as 128 plus that signal.
    if (options.file_size_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                         static_cast<rlim_t>(options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // 126 tells a failed change of folder apart from a failed exec (127).
    if (chdir(cwd.c_str()) != 0) _exit(126);
    // Without a prefix the tool's path is executed as given. With one, the first prefix word, such
    // as setpriv, is looked up on the PATH.
    if (options.prefix.empty())
      execve(tool.c_str(), argv.data(), envp.data());
    else
      execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return started;
}

ToolResult ToolTest::Wait(const StartedTool& started) const {
  ToolResult result;
  if (started.process < 0) return result;
  int wstatus = 0;
  // waitpid is retried until it succeeds, for example after an interrupting signal.
  while (waitpid(static_cast<pid_t>(started.process), &wstatus, 0) < 0) {
  }
  // A normal exit gives its code; a killed run gives 128 plus the signal, so Kill's SIGKILL yields
  // 137.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.pid = started.process;
  result.out = ReadWholeFile(started.out_file);
  result.err = ReadWholeFile(started.err_file);
  return result;
}

bool ToolTest::StillRunning(const StartedTool& started) const {
  siginfo_t info{};
  // Looks without collecting it: Wait does that.
  return waitid(P_PID, static_cast<id_t>(started.process), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

void ToolTest::Kill(const StartedTool& started) const {
  kill(static_cast<pid_t>(started.process), SIGKILL);
}

bool ToolTest::IsRoot() { return geteuid() == 0; }

void ToolTest::LetOthersRead(const std::string& name, bool others) const {
  ASSERT_EQ(chmod(Path(name).c_str(), others ? 0644 : 0600), 0) << name;
}

ToolResult ToolTest::RunAsNobody(const std::vector<std::string>& args) const {
  // Dir is opened to 0755 so that uid 65534 can enter it and read the tool's files. setpriv sets
  // the real and effective ids and drops the supplementary groups.
  std::filesystem::permissions(
      Dir(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                 std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                 std::filesystem::perms::others_exec);
  StartOptions nobody;
  nobody.prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  return RunTarvex(args, nobody);
}
