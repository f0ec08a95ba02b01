// Runs the built program as a user would: real argv, standard input from a
// pipe, a file or nothing, standard output to a pipe, a file, a full device
// or nothing, and standard error captured. The program is named by the
// environment variable SAMMELBILDER_PROGRAM; SAMMELBILDER_LAUNCHER, when set,
// is put before it (an emulator, for instance).
#pragma once

#include <string>
#include <vector>

namespace sammelbilder::testing_support {

enum class Input { kPipe, kFile, kClosed };
enum class Output { kPipe, kFile, kClosed, kFullDevice, kPipeClosedByReader };

struct Invocation {
  std::vector<std::string> arguments;
  std::string input;  // what standard input delivers
  Input input_kind = Input::kPipe;
  Output output_kind = Output::kPipe;
  // When not 0, the program runs with its address space limited to this
  // many KiB (by way of the shell's ulimit).
  long memory_limit_kib = 0;
};

struct Outcome {
  std::string output;  // standard output, byte for byte
  std::string error;   // standard error, byte for byte
  int exit_code = -1;
};

Outcome RunProgram(const Invocation& invocation);

// One step of a dialogue on a terminal: wait until the screen shows
// `expect` (at most a few seconds), then type `answer`.
struct Exchange {
  std::string expect;
  std::string answer;
};

// Runs the program with a raw terminal as standard input and output and
// goes through the dialogue; the outcome holds everything the terminal
// showed. A step whose text never appears ends the dialogue early.
Outcome RunOnTerminal(const std::vector<std::string>& arguments,
                      const std::vector<Exchange>& dialogue);

// Whether the program under test is the Windows build.
bool TargetIsWindows();

}  // namespace sammelbilder::testing_support
