// The run log: not built yet; runs that ask for it are refused.
#include "log/run_log.h"

#include "platform/runtime_error.h"

void OpenRunLog() { RuntimeError("run log not built", "", 0); }
void LogLine(std::string_view) {}
void CloseRunLog() {}
