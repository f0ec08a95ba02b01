// The whole control flow of sammelbilder-verteilung: options, the three
// numbers from the command line or the prompts, the runs, the report with
// the distribution, the CSV table or the picture, and the exit code.
#pragma once

#include "console/platform.h"

namespace sammelbilder {

// 0 after the report, the help or the version; 2 after wrong usage; 1
// after an error (its "ClassName: message" line on standard error) and
// after the last-resort report of an error that escaped.
int RunDistributionProgram(Platform& platform, int argc, char** argv);

}  // namespace sammelbilder
