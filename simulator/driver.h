// The program's whole control flow: obtain the three numbers from the
// command line or from three prompts, simulate, report at most one error,
// wait for Enter, and end.
#pragma once

#include "console/platform.h"

namespace sammelbilder {

// Runs the program on `platform` and returns the process's exit code: 0
// after a report or an error line, 1 after the last-resort report of an
// error that escaped.
int RunProgram(Platform& platform, int argc, char** argv);

}  // namespace sammelbilder
