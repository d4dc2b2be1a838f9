// The one run state of the process.
#include "run/run_state.h"

RunState Run;
