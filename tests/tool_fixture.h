// Whole-program test fixture: a fresh temporary folder per case holding a
// copy of the built tool and what it needs beside it; cases run the copy as a
// user would and look at its exit status, its output and the files it leaves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/scratch_dir.h"

struct ToolResult {
  int status = -1;      // exit status, or 128 + signal number
  std::string out;      // standard output, byte for byte
  std::string err;      // standard error
  std::int64_t pid = -1;  // the process started (the tool's, unless it ran under a prefix)
};

// How a run is started, beyond its parameters.
struct StartOptions {
  std::string cwd;                 // working directory; Dir() when empty
  bool close_stdout = false;       // start with standard output closed
  bool close_stdin = false;        // start with standard input closed (none on Windows)
  // POSIX only: standard input from this descriptor; the null device when
  // negative.
  int stdin_fd = -1;
  // Standard input from this file (when stdin_fd gives none); the null
  // device when empty.
  std::string stdin_path;
  std::string stdout_path;         // send standard output there instead of capturing it
  // Variables added to the environment the run gets, as NAME=VALUE.
  std::vector<std::string> environment;
  // POSIX only: RLIMIT_FSIZE in bytes; none when negative.
  long long file_size_limit = -1;
  // POSIX only: a command the tool runs under (strace, setpriv ...), found
  // on PATH: the process executes prefix, then the tool's path and its
  // parameters.
  std::vector<std::string> prefix;
  // Windows only: the whole command line, parameter 0 included, handed to
  // the tool byte for byte; when set, the parameters are not used.
  std::string raw_command_line;
};

// A run started in the background (see ToolTest::Start).
struct StartedTool {
  std::intptr_t process = -1;  // the system's process id or handle
  std::string out_file;
  std::string err_file;
};

// Dir() is the folder that holds the tool's copy.
class ToolTest : public ScratchDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The tool's full path.
  std::string Tool() const { return Path(TARVEX_EXECUTABLE_NAME); }

  // What a run refused on the account file vellum.ini of Dir() prints
  // (RefusalOutput below).
  std::string Refusal(int code, const std::string& message, const std::string& user,
                      const std::string& password, const std::string& group,
                      const std::string& mode) const;

  // What a run refused for want of the account file NAME in Dir() says on
  // standard error after its other lines, with no sample file where the
  // tool looks for one: by_default when no "-i" named it.
  std::string MissingFileHints(const std::string& name = "vellum.ini",
                               bool by_default = true) const;

  // True when the name exists in Dir(), a dangling link included.
  bool Exists(std::string_view name) const;
  // True when a run's new-contents file ("NAME.tarvex-new.<number>") is in
  // the folder (Dir() or a folder below it).
  bool HasNewContents(std::string_view folder = "") const;

  // Runs the tool with these parameters (after parameter 0) from the given
  // working directory (Dir() when empty) and waits for it.
  ToolResult RunTarvex(const std::vector<std::string>& args,
                 const std::string& cwd = "") const;
  // Starts the tool without waiting; Wait collects it.
  StartedTool Start(const std::vector<std::string>& args,
                    const std::string& cwd = "") const;
  StartedTool Start(const std::vector<std::string>& args, const StartOptions& options) const;
  ToolResult RunTarvex(const std::vector<std::string>& args, const StartOptions& options) const;
  ToolResult Wait(const StartedTool& started) const;
  // True while the run has not ended.
  bool StillRunning(const StartedTool& started) const;
  // Ends the run at once, as a power cut or a task manager would.
  void Kill(const StartedTool& started) const;

 protected:
  // Variables added to the environment of every run started without
  // options of its own.
  std::vector<std::string> environment_;

  // True when the tests run as the superuser (never on Windows).
  static bool IsRoot();
  // Lets the file of the scratch folder be read by its owner alone, or by
  // everyone.
  void LetOthersRead(const std::string& name, bool others) const;
  // Runs the tool as the user nobody (the tool's folder opened to it);
  // needs the superuser, on POSIX.
  ToolResult RunAsNobody(const std::vector<std::string>& args) const;

 private:
  std::string scratch_;  // outputs of runs, kept out of Dir()
  mutable int runs_ = 0;
};

// What an add refused because the account exists says on standard error
// after its other lines.
inline constexpr char kUserExistsHint[] =
    "tarvex: the account exists already; to change it, use -mc\n";

// The usage text the tool prints, CR LF line ends included.
extern const char kUsageText[];

// The exit status of a tool whose password library is missing: the system
// refuses to start it.
extern const int kMissingLibraryStatus;
// Whether the system then names the library on standard error.
extern const bool kLoaderNamesMissingLibrary;

// Whether a run's environment (LC_ALL and the like, see StartOptions) chooses
// the regional settings it stamps its log lines with.
extern const bool kSettingsFromEnvironment;

// How many random cases the differential tests try on this system.
extern const int kDifferentialCases;

// What a refused run prints: the usage text, then the error block with the
// user, password, group, mode and account file shown.
std::string RefusalOutput(int code, const std::string& message, const std::string& user,
                          const std::string& password, const std::string& group,
                          const std::string& mode, const std::string& ini);
