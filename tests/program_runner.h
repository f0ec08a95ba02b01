// Runs the built program as a user would: real argv, standard input from a
// pipe, a file or nothing, standard output to a pipe, a file, a full device
// or nothing, and standard error captured. The program is named by the
// environment variable SAMMELBILDER_PROGRAM; SAMMELBILDER_LAUNCHER, when set,
// is put before it (an emulator, for instance).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sammelbilder::testing_support {

enum class Input { kPipe, kFile, kClosed, kDirectory };
enum class Output { kPipe, kFile, kClosed, kFullDevice, kPipeClosedByReader };

struct Invocation {
  std::vector<std::string> arguments;
  std::string input;  // what standard input delivers
  Input input_kind = Input::kPipe;
  Output output_kind = Output::kPipe;
  // The program's file; SAMMELBILDER_PROGRAM's when empty.
  std::string program = "";
  // Options of the shell's ulimit that the program runs under, for example
  // "-v 32768" (address space in KiB); none when empty.
  std::string limits = "";
  // The program's ends of the pipes are non-blocking, as some launchers
  // leave them.
  bool nonblocking_pipes = false;
  // When not 0, the input pipe is fed one byte at a time, this many
  // milliseconds apart.
  int input_byte_pause_ms = 0;
  // Standard output is read only after this many milliseconds, so that a
  // pipe can fill up first.
  int output_read_delay_ms = 0;
  // When not 0, the output pipe holds only this many bytes (at least a
  // page), so that a short output fills it.
  int output_pipe_size = 0;
  // Runs in the feeding thread after the program started, before the input
  // is written.
  std::function<void()> before_input = nullptr;
  // When not empty, the program runs under this user and group id with no
  // supplementary groups, allowed at most `process_limit` processes and
  // threads of that user at once, when that is not 0 (root has no limit).
  std::string user_id = "";
  int process_limit = 0;
  // When not 0, this signal is sent to the program `signal_delay_ms`
  // milliseconds after it started.
  int signal = 0;
  int signal_delay_ms = 0;
  // The program may run on one processor only (the one the test runs on),
  // so that its work takes as long on every machine as on one core.
  bool one_processor = false;
};

struct Outcome {
  std::string output;  // standard output, byte for byte
  std::string error;   // standard error, byte for byte
  int exit_code = -1;  // -1 when a signal ended the program
  int signal = 0;      // the signal that ended it, if one did
};

// Under Wine (SAMMELBILDER_TARGET=windows), a program that Wine failed to
// start, as its memory manager's error line on standard error tells, is
// started once more, with a line on the test's standard error that says so.
Outcome RunProgram(const Invocation& invocation);

// Whether Wine, not the program, ended this run: exit code 1, no output,
// and Wine's memory manager's error on standard error (shown when
// WINEDEBUG holds err+virtual).
bool WineFailedToStart(const Outcome& outcome);

// One step of a dialogue on a terminal: wait until the screen shows
// `expect` (at most a few seconds), then type `answer`.
struct Exchange {
  std::string expect;
  std::string answer;
};

// Runs the program with a raw terminal as standard input and output (and
// standard error, when `error_on_terminal`) and goes through the dialogue;
// the outcome holds everything the terminal showed. A step whose text never
// appears ends the dialogue early.
// A terminal of `columns` columns when not 0; `program` as in Invocation.
// When `read_to_end`, everything the program shows after the dialogue is
// read as well, up to its end.
struct TerminalShape {
  unsigned short columns = 0;
  std::string program = "";
  bool read_to_end = false;
  unsigned short rows = 24;    // with columns
  bool one_processor = false;  // as in Invocation
};
Outcome RunOnTerminal(const std::vector<std::string>& arguments,
                      const std::vector<Exchange>& dialogue,
                      bool error_on_terminal = false,
                      const TerminalShape& shape = {});

// The file of the program under test (SAMMELBILDER_PROGRAM).
std::string ProgramUnderTest();

// Whether the program under test is the Windows build.
bool TargetIsWindows();

}  // namespace sammelbilder::testing_support
