// Runs of the tool at a pseudo-terminal, for the cases that depend on what
// a terminal shows or on its settings.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// The tool at a pseudo-terminal of its own, as a shell runs it: the terminal
// is its controlling terminal, its standard input and its standard error;
// standard output goes to a file, or to the terminal too when no file is
// named.
class TerminalRun {
 public:
  TerminalRun(const std::string& tool, const std::vector<std::string>& args,
              const std::string& cwd, const std::string& stdout_path) {
    if (openpty(&master_, &terminal_, nullptr, nullptr, nullptr) != 0) {
      ADD_FAILURE() << "cannot open a pseudo-terminal";
      return;
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(terminal_, F_SETFD, FD_CLOEXEC);
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(terminal_, TIOCSCTTY, 0);
      const int out = stdout_path.empty()
                          ? terminal_
                          : open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(terminal_, 0);
      dup2(out, 1);
      dup2(terminal_, 2);
      if (chdir(cwd.c_str()) != 0) _exit(126);
      execv(tool.c_str(), argv.data());
      _exit(127);
    }
  }

  ~TerminalRun() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (terminal_ >= 0) close(terminal_);
  }

  // Reads what the terminal shows until text appears after what earlier
  // calls found; false when it does not within ten seconds.
  bool WaitFor(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const std::size_t at = shown_.find(text, found_);
      if (at != std::string::npos) {
        found_ = at + text.size();
        return true;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      ReadShown(100);
    }
  }

  void Type(std::string_view keys) const {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  bool EchoOn() const {
    termios settings{};
    return tcgetattr(terminal_, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
  }

  // Waits up to `seconds` for the process; its exit status, or 128 + the
  // signal that ended it. A process still running then (waiting for an
  // entry that never comes, or stuck) is killed, and the case fails.
  int Wait(int seconds = 10) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the tool did not end; the terminal shows: " << shown_;
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      ReadShown(20);
    }
    ended_ = true;
    core_dumped_ = WIFSIGNALED(status) && WCOREDUMP(status);
    ReadShown(100);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Whether the system wrote a core of the ended process (anywhere).
  bool CoreDumped() const { return core_dumped_; }

  // Everything the terminal showed.
  const std::string& Shown() const { return shown_; }

 private:
  void ReadShown(int milliseconds) {
    pollfd ready{master_, POLLIN, 0};
    while (poll(&ready, 1, milliseconds) > 0 && (ready.revents & POLLIN) != 0) {
      char bytes[512];
      const ssize_t got = read(master_, bytes, sizeof bytes);
      if (got <= 0) return;
      shown_.append(bytes, static_cast<std::size_t>(got));
      milliseconds = 0;
    }
  }

  int master_ = -1;
  int terminal_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  bool core_dumped_ = false;
  std::string shown_;
  std::size_t found_ = 0;
};
