// Whole-program test fixture.
#include "tests/tool_fixture.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

const char kUsageText[] =
    "tarvex  Copyright (c) 2026 the tarvex developers\r\n"
    "Usage: tarvex -mx -uxxx [...]\r\n"
    "Where  -m mode (a/c/d = add/change/delete)\r\n"
    "       -u<username>         -e<yes/no> acct enabled\r\n"
    "       -p<password>         -r<yes/no> relative paths\r\n"
    "       -g<group>            -x<yes/no> hide hidden\r\n"
    "       -h<homedir>          -o<yes/no> one login per IP\r\n"
    "       -i<ini file>         -f<message file>\r\n"
    "TO DO! -a<path,permissions> Files: r=read w=write m=delete e=execute\r\n"
    "               (RWMELCDP)   Dirs:  l=list c=make  d=remove p=inherit\r\n"
    "       -q quiet mode\r\n"
    "       -l log to file   : (tarvex.log)\r\n"
    "\r\n"
    "Parameter order doesnt matter. Case does NOT matter for param letters\r\n"
    "Items with spaces, enclose in \" \".  Extra parameters are ignored\r\n"
    "\r\n";

std::string RefusalOutput(int code, const std::string& message, const std::string& user,
                          const std::string& password, const std::string& group,
                          const std::string& mode, const std::string& ini) {
  return std::string(kUsageText) + "ERROR " + std::to_string(code) + ": " + message +
         "\r\nUser  :" + user + "\r\nPass  :" + password + "\r\nGroup :" + group +
         "\r\nMode  :" + mode + "\r\nINI   :" + ini + "\r\n";
}

namespace {

std::string MakeTempDir(const char* prefix) {
  std::string pattern = (fs::temp_directory_path() / prefix).string() + "XXXXXX";
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) ADD_FAILURE() << "mkdtemp failed";
  return pattern;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

void ToolTest::SetUp() {
  ScratchDirTest::SetUp();
  scratch_ = MakeTempDir("tarvex-out-");
  // The tool and the password library it loads from its own folder.
  fs::copy_file(TARVEX_EXECUTABLE, Path("tarvex"));
  fs::copy_file(PASSWD_LIBRARY, Path(PASSWD_LIBRARY_NAME));
}

void ToolTest::TearDown() {
  std::error_code ignored;
  // Undo any permission games a case played before removing its folder.
  for (const auto& entry : fs::recursive_directory_iterator(
           Dir(), fs::directory_options::skip_permission_denied, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(scratch_, ignored);
  ScratchDirTest::TearDown();
}

bool ToolTest::Exists(std::string_view name) const {
  struct stat st;
  return lstat(Path(name).c_str(), &st) == 0;
}

bool ToolTest::HasNewContents(std::string_view folder) const {
  for (const std::string& name : ListDir(folder))
    if (name.find(".tarvex-new") != std::string::npos) return true;
  return false;
}

StartedTool ToolTest::Start(const std::vector<std::string>& args,
                            const std::string& cwd) const {
  StartOptions options;
  options.cwd = cwd;
  return Start(args, options);
}

StartedTool ToolTest::Start(const std::vector<std::string>& args,
                            const StartOptions& options) const {
  StartedTool started;
  const int n = ++runs_;
  started.out_file = scratch_ + "/out" + std::to_string(n);
  started.err_file = scratch_ + "/err" + std::to_string(n);

  const std::string tool = Tool();
  const std::string cwd = options.cwd.empty() ? Dir() : options.cwd;
  const std::string out = options.stdout_path.empty() ? started.out_file : options.stdout_path;
  std::vector<char*> argv;
  for (const auto& word : options.prefix) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(const_cast<char*>(tool.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  started.pid = fork();
  if (started.pid < 0) {
    ADD_FAILURE() << "cannot fork";
    return started;
  }
  if (started.pid == 0) {
    // In the child: only async-signal-safe calls until exec.
    const int in = options.stdin_fd >= 0 ? options.stdin_fd : open("/dev/null", O_RDONLY);
    const int err = open(started.err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(err, 2);
    if (options.close_stdout) {
      close(1);
    } else {
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(o, 1);
      if (o > 2) close(o);
    }
    if (in > 2) close(in);
    if (err > 2) close(err);
    if (options.file_size_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                         static_cast<rlim_t>(options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (chdir(cwd.c_str()) != 0) _exit(126);
    if (options.prefix.empty())
      execv(tool.c_str(), argv.data());
    else
      execvp(argv[0], argv.data());
    _exit(127);
  }
  return started;
}

ToolResult ToolTest::Run(const std::vector<std::string>& args,
                         const StartOptions& options) const {
  return Wait(Start(args, options));
}

ToolResult ToolTest::Wait(const StartedTool& started) const {
  ToolResult result;
  if (started.pid < 0) return result;
  int wstatus = 0;
  while (waitpid(started.pid, &wstatus, 0) < 0) {
  }
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.pid = started.pid;
  result.out = Slurp(started.out_file);
  result.err = Slurp(started.err_file);
  return result;
}

ToolResult ToolTest::Run(const std::vector<std::string>& args,
                         const std::string& cwd) const {
  return Wait(Start(args, cwd));
}

bool ToolTest::IsRoot() { return geteuid() == 0; }

ToolResult ToolTest::RunAsNobody(const std::vector<std::string>& args) const {
  fs::permissions(Dir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  StartOptions nobody;
  nobody.prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  return Run(args, nobody);
}
