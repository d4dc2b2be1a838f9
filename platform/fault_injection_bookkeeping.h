// Between SystemCallSeam's bookkeeping, the same on every system
// (platform/fault_injection.cc), and each system's table of counting
// wrappers (platform/<system>/fault_injection.cc). For those files only.
#pragma once

#include <set>
#include <string_view>

#include "platform/fault_injection.h"  // ProcessEnded

// Shared: what the wrappers tell the seam.

// Records the call under the system's own name; true when it is the one
// the test chose to fail, the wrapper then setting the system's error.
bool CountCallThatFails(const char* name);

// How much later status calls report their modification time.
enum class TimeShift { None, Second, Tick };
TimeShift ModificationTimeShift();

// Keeps what would have been written on standard output or error.
void KeepOutput(std::string_view text);
void KeepErrors(std::string_view text);

// A process end: no call fails any more.
void StopFailing();

// The files a system's wrappers saw opened (descriptors, handles), and those
// a process end closed before their owner did.
template <typename File>
class OpenFiles {
 public:
  void Opened(File file) {
    open_.insert(file);
    closed_at_end_.erase(file);
  }
  void Closed(File file) { open_.erase(file); }

  // True when a process end has closed the file already; the owner's own
  // close then does nothing.
  bool ClosedAtEnd(File file) const { return closed_at_end_.count(file) != 0; }
  bool ForgetClosedAtEnd(File file) { return closed_at_end_.erase(file) != 0; }

  // What the system does at a process end, through the system's own close,
  // then the exception.
  template <typename Close>
  [[noreturn]] void EndProcess(int status, Close close) {
    for (const File file : open_) close(file);
    closed_at_end_.insert(open_.begin(), open_.end());
    open_.clear();
    StopFailing();
    throw ProcessEnded{status};
  }

 private:
  std::set<File> open_;
  std::set<File> closed_at_end_;
};

// Per system: the wrappers put in the table and taken out again. Installing
// also forgets the files a previous seam saw opened.
void InstallCountingCalls();
void RestoreSystemCalls();
