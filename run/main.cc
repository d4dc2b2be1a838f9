// tarvex: maintains the user accounts of the file server: one account per
// run, or a batch of them in one change.
#include "platform/runtime_error.h"
#include "platform/startup.h"
#include "run/run_state.h"
#include "run/run_tool.h"

int main(int argc, char** argv) {
  StartPlatform(argc, argv);
  RunTool();
  Run.OptionList.Clear();
  EndProcess(0);
}
