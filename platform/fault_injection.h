// A test's hold on the calls the bindings make on the system (the store,
// the log, the console and the run-time error path all reach the system
// through one table per system): while a SystemCallSeam exists, every call
// is counted, one of them can be made to fail, the status calls can be made
// to report another time, and the process end becomes an exception, so that
// every failure can be driven in-process, in turn, in milliseconds.
// For tests only; one implementation per system.
#pragma once

#include <string>
#include <vector>

// What the process end throws while a seam exists, once it has done what
// the system does at a process end: every file opened through the table is
// closed. The bindings' later calls to close those files do nothing.
struct ProcessEnded {
  int status;
};

class SystemCallSeam {
 public:
  SystemCallSeam();
  ~SystemCallSeam();
  SystemCallSeam(const SystemCallSeam&) = delete;
  SystemCallSeam& operator=(const SystemCallSeam&) = delete;

  // Starts counting again; the nth call from now (1: the next) that can
  // fail fails with the system's input/output error. 0: none fails.
  void FailCall(long n);

  // The names of the calls made since the last FailCall, in order (the
  // system's own names); the failed one is marked by FailedCall.
  const std::vector<std::string>& Calls() const;
  std::string FailedCall() const;

  // While on, every status call reports a modification time one second
  // later than the file's: to the bindings, every file looks changed.
  void ShiftModificationTimes(bool on);
  // The same by the smallest step the system's modification times tell
  // apart (a nanosecond on POSIX, 100 ns on Windows).
  void ShiftModificationTimesByTick(bool on);

  // What the bindings wrote on standard output and standard error (these
  // writes are kept here, not made, and are not counted).
  const std::string& Output() const;
  const std::string& Errors() const;
};
