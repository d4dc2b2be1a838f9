// Process start-up on Windows.
#include "platform/startup.h"

#include <windows.h>

#include "platform/parameters.h"
#include "platform/regional_time.h"

void StartPlatform(int argc, char** argv) {
  // A drive without a medium or a file that cannot be opened fails the call
  // that meets it, which then reaches the run-time error path, instead of
  // waiting for someone to answer a message box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
  RecordParameters(argc, argv);
  LoadRegionalSettings();
}
