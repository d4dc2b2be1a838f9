// What the platform does before the tool runs.
#pragma once

// Records the command line, arranges that a console or file that cannot be
// written reaches the run-time error path (instead of the system ending the
// process unseen), and reads the regional settings once. Call first.
void StartPlatform(int argc, char** argv);
