// The run sequence: one command line, one account operation or a batch of
// them.
#pragma once

// Parses the command line, opens the log when asked, resolves and tests the
// account file, carries out the operations (the command line's own, or a
// batch's) and prints their results. Returns only on success; every refusal
// ends the process inside UsageAndHalt.
void RunTool();
