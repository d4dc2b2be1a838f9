// Whole-program test fixture.
#include "tests/tool_fixture.h"

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

// The exact bytes the tool prints before an error block; cases compare output byte for byte, so
// the CR LF ends, the spacing and the wording must match the tool's text exactly.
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

// Each field label is padded so the colons line up, with no space after the colon; an empty value
// leaves just the label, as in "User  :" followed by CR LF.
std::string RefusalOutput(int code, const std::string& message, const std::string& user,
                          const std::string& password, const std::string& group,
                          const std::string& mode, const std::string& ini) {
  return std::string(kUsageText) + "ERROR " + std::to_string(code) + ": " + message +
         "\r\nUser  :" + user + "\r\nPass  :" + password + "\r\nGroup :" + group +
         "\r\nMode  :" + mode + "\r\nINI   :" + ini + "\r\n";
}

namespace {

// Returns the first new folder named prefix plus a random number; after 100 names that already
// exist it records a non-fatal failure and returns an empty string.
std::string MakeTempDir(const char* prefix) {
  std::random_device random;
  for (int tries = 0; tries < 100; ++tries) {
    const fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(random()));
    if (fs::create_directory(dir)) return dir.string();
  }
  ADD_FAILURE() << "cannot make a folder in " << fs::temp_directory_path();
  return "";
}

}  // namespace

// The base SetUp runs first so that Dir() exists, or is taken over from a death test's parent,
// before the tool and its library are copied into it.
void ToolTest::SetUp() {
  ScratchDirTest::SetUp();
  // Captured output files go here so that they never appear in a ListDir of Dir().
  scratch_ = MakeTempDir("tarvex-out-");
  // The tool and the password library it loads from its own folder.
  fs::copy_file(TARVEX_EXECUTABLE, Tool());
  fs::copy_file(PASSWD_LIBRARY, Path(PASSWD_LIBRARY_NAME));
}

// Owner permissions are restored on every entry first, because a case may have left a file or
// folder that cannot be read or removed.
void ToolTest::TearDown() {
  std::error_code ignored;
  // Undo any permission games a case played before removing its folder.
  for (const auto& entry : fs::recursive_directory_iterator(
           Dir(), fs::directory_options::skip_permission_denied, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(scratch_, ignored);
  // This runs last because it is the step that removes Dir() itself.
  ScratchDirTest::TearDown();
}

// Only this overload passes environment_; a run given its own StartOptions gets just that options'
// environment.
StartedTool ToolTest::Start(const std::vector<std::string>& args,
                            const std::string& cwd) const {
  StartOptions options;
  options.cwd = cwd;
  options.environment = environment_;
  return Start(args, options);
}

ToolResult ToolTest::RunTarvex(const std::vector<std::string>& args,
                         const StartOptions& options) const {
  return Wait(Start(args, options));
}

ToolResult ToolTest::RunTarvex(const std::vector<std::string>& args,
                         const std::string& cwd) const {
  return Wait(Start(args, cwd));
}

// Matches ".tarvex-new" anywhere in a name, so one leftover from any run in that folder is enough.
bool ToolTest::HasNewContents(std::string_view folder) const {
  for (const std::string& name : ListDir(folder))
    if (name.find(".tarvex-new") != std::string::npos) return true;
  return false;
}

std::string ToolTest::MissingFileHints(const std::string& name, bool by_default) const {
  // Path("") is Dir() followed by the separator, as in "in /tmp/tarvex-test-42/".
  const std::string beside = "beside the tool, in " + Path("") + ", not in the current folder\n";
  return "tarvex: no account file at " + Path(name) + "\n" +
         (by_default ? "tarvex: without -i the account file is " + name + " " + beside
                     : "tarvex: a name without a folder is looked for " + beside);
}

std::string ToolTest::Refusal(int code, const std::string& message, const std::string& user,
                              const std::string& password, const std::string& group,
                              const std::string& mode) const {
  return RefusalOutput(code, message, user, password, group, mode, Path("vellum.ini"));
}
