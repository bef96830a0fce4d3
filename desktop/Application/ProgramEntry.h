// The program's entry: everything the executable's main does.
#pragma once

#include <cstdint>

// Starts the window layer unless it runs already, then runs the explorer's
// main window over the desktop application until it is closed. Answers the
// entry routine's exit code: 0, 1 when the window could not be made, or the
// number of objects the run left alive.
int32_t QmdeRunProgram(int argc, char** argv);
