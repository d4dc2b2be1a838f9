// The test seam's bookkeeping, the same on every system: which call is
// counted, which fails, and what standard output and error would have got.
#include "platform/fault_injection.h"

#include "platform/fault_injection_bookkeeping.h"

namespace {

// fail_at is the 1-based number of the call to fail, 0 for none; failed_at takes that number once
// the call comes, and stays 0 if it never does.
struct SeamState {
  long fail_at = 0;
  long failed_at = 0;
  std::vector<std::string> calls;
  TimeShift shift_times = TimeShift::None;
  std::string output;
  std::string errors;
};

// Created and deleted by SystemCallSeam; the free functions dereference it, so they run only while
// a seam exists.
SeamState* seam = nullptr;

}  // namespace

bool CountCallThatFails(const char* name) {
  seam->calls.emplace_back(name);
  // After the push, calls.size() is this call's 1-based number: with FailCall(3), the third
  // counted call returns true.
  if (seam->fail_at != static_cast<long>(seam->calls.size())) return false;
  seam->failed_at = seam->fail_at;
  return true;
}

TimeShift ModificationTimeShift() { return seam->shift_times; }

void KeepOutput(std::string_view text) { seam->output.append(text); }
void KeepErrors(std::string_view text) { seam->errors.append(text); }

void StopFailing() { seam->fail_at = 0; }

SystemCallSeam::SystemCallSeam() {
  seam = new SeamState;
  InstallCountingCalls();
}

SystemCallSeam::~SystemCallSeam() {
  RestoreSystemCalls();
  delete seam;
  seam = nullptr;
}

// Also empties the kept output and errors, so each query describes only the calls from here on;
// the time shift is left as it is.
void SystemCallSeam::FailCall(long n) {
  seam->calls.clear();
  seam->fail_at = n;
  seam->failed_at = 0;
  seam->output.clear();
  seam->errors.clear();
}

const std::vector<std::string>& SystemCallSeam::Calls() const { return seam->calls; }

std::string SystemCallSeam::FailedCall() const {
  return seam->failed_at == 0 ? "" : seam->calls[static_cast<std::size_t>(seam->failed_at - 1)];
}

void SystemCallSeam::ShiftModificationTimes(bool on) {
  seam->shift_times = on ? TimeShift::Second : TimeShift::None;
}

void SystemCallSeam::ShiftModificationTimesByTick(bool on) {
  seam->shift_times = on ? TimeShift::Tick : TimeShift::None;
}

const std::string& SystemCallSeam::Output() const { return seam->output; }
const std::string& SystemCallSeam::Errors() const { return seam->errors; }
