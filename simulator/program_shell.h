// What both programs do around their work: the process set up, the console
// opened, every error that escapes the work reported as a last resort, and
// at the end the pending output written (output lost there is no success).
#pragma once

#include "console/console.h"
#include "console/platform.h"
#include "simulator/last_resort_report.h"

namespace sammelbilder {

// Runs `work(console)`, which returns the exit code, and returns that code,
// or 1 after the last-resort report of an error that escaped the work or
// the closing of the console.
template <class Work>
int RunInProgramShell(Platform& platform, Work&& work) {
  platform.InitializeProcess();
  SetAsideMemoryForTheReport();
  Console console(platform);
  int exit_code = 0;
  const int escaped = ReportingEscapedErrors(
      platform, console, [&] { exit_code = work(console); });
  if (escaped != 0) {
    console.Close();
    return escaped;
  }
  // The last pending bytes that do not reach the device make no success.
  const int lost = ReportingEscapedErrors(platform, console, [&] {
    console.Close();
    console.CheckIO();
  });
  return lost != 0 ? lost : exit_code;
}

}  // namespace sammelbilder
