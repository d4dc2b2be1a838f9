// Helpers for the whole-program proofs on POSIX: runs of the tool under
// strace, which can stop it or fail a system call at any chosen point.
#pragma once

#include <stdlib.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/account_texts.h"
#include "tests/tool_fixture.h"

// One system call of a traced run: its name, which call of that name it was
// (1 for the first of the run), and its line in the trace.
struct SyscallPoint {
  std::string name;
  int occurrence = 0;
  std::string line;
};

// The system calls of a trace written by strace -o, from the first line
// that holds `from` to the end.
inline std::vector<SyscallPoint> SyscallsFrom(const std::string& trace, const std::string& from) {
  std::vector<SyscallPoint> points;
  std::map<std::string, int> seen;
  std::istringstream lines(trace);
  bool started = false;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t paren = line.find('(');
    if (paren == std::string::npos || line.compare(0, 3, "+++") == 0 || line.compare(0, 3, "---") == 0)
      continue;
    const std::string name = line.substr(0, paren);
    if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) continue;
    const int occurrence = ++seen[name];
    started = started || line.find(from) != std::string::npos;
    if (started) points.push_back({name, occurrence, line});
  }
  return points;
}

// Whole-program cases that may run the tool under strace.
class ProofTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // A sanitizer build checks for leaks at exit with ptrace, which a traced
    // process cannot use.
    std::string options = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (options + (options.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
  }

  // Empty when strace can trace the tool here, else why not.
  std::string StraceMissing() const {
    StartOptions traced;
    traced.prefix = {"strace", "-qq", "-o", "/dev/null"};
    const ToolResult result = RunTarvex({}, traced);
    if (result.status == 127) return "strace is not installed";
    if (result.status != 0) return "strace cannot trace here: " + result.err;
    return "";
  }

  // Runs the tool under strace with these strace options before the tool.
  ToolResult RunTraced(const std::vector<std::string>& strace_options,
                       const std::vector<std::string>& args) const {
    StartOptions traced;
    traced.prefix = {"strace", "-qq"};
    traced.prefix.insert(traced.prefix.end(), strace_options.begin(), strace_options.end());
    return RunTarvex(args, traced);
  }

  // The system calls of one run of args, from its first that names `from`;
  // more strace options (such as -y) may be given.
  std::vector<SyscallPoint> TraceOf(const std::vector<std::string>& args, const std::string& from,
                                    ToolResult* result = nullptr,
                                    const std::vector<std::string>& strace_options = {}) const {
    const std::string trace = Dir() + ".trace";
    std::vector<std::string> options = {"-o", trace};
    options.insert(options.end(), strace_options.begin(), strace_options.end());
    const ToolResult traced = RunTraced(options, args);
    if (result != nullptr) *result = traced;
    std::ifstream in(trace);
    std::ostringstream text;
    text << in.rdbuf();
    std::remove(trace.c_str());
    return SyscallsFrom(text.str(), from);
  }
};
