// The run sequence: one command line, at most one account operation.
#pragma once

// Parses the command line, opens the log when asked, resolves and tests the
// account file, dispatches on the mode and prints the result. Returns only on
// success; every refusal ends the process inside UsageAndHalt.
void RunTool();
