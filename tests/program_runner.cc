#include "tests/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace sammelbilder::testing_support {
namespace {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string TemporaryPath(const char* purpose) {
  std::string pattern = "/tmp/sammelbilder-" + std::string(purpose) + "-XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  return pattern;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A pipe whose ends are not inherited by programs that other threads start
// meanwhile; the end handed to the program is inherited by way of dup2.
void MakePipe(int ends[2]) {
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

void MakeNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Writes `bytes` to `fd` and closes it; the program may stop reading early,
// so a failed write is no error here.
void Feed(int fd, const std::string& bytes, int pause_ms) {
  if (pause_ms == 0) {
    (void)!write(fd, bytes.data(), bytes.size());
  } else {
    for (char byte : bytes) {
      std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
      if (write(fd, &byte, 1) != 1) break;
    }
  }
  close(fd);
}

std::string DrainPipe(int fd) {
  std::string bytes;
  char chunk[4096];
  ssize_t count;
  while ((count = read(fd, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, count);
  close(fd);
  return bytes;
}

std::vector<std::string> CommandLine(const Invocation& invocation) {
  std::vector<std::string> words;
  if (!invocation.limits.empty()) {
    words = {"/bin/sh", "-c", "ulimit " + invocation.limits + " && exec \"$@\"",
             "sh"};
  }
  if (invocation.process_limit != 0) {
    const std::string limit = std::to_string(invocation.process_limit);
    words.insert(words.end(), {"prlimit", "--nproc=" + limit + ":" + limit});
  }
  if (!invocation.user_id.empty()) {
    words.insert(words.end(),
                 {"setpriv", "--reuid=" + invocation.user_id,
                  "--regid=" + invocation.user_id, "--clear-groups"});
  }
  if (invocation.one_processor) {
    // The processor this test runs on, which it may use; tests run side by
    // side so share no one processor.
    const int processor = sched_getcpu();
    words.insert(words.end(), {"taskset", "--cpu-list",
                               std::to_string(processor < 0 ? 0 : processor)});
  }
  std::string launcher = EnvironmentValue("SAMMELBILDER_LAUNCHER");
  if (!launcher.empty()) words.push_back(launcher);
  std::string program = invocation.program;
  if (program.empty()) program = ProgramUnderTest();
  words.push_back(program);
  words.insert(words.end(), invocation.arguments.begin(),
               invocation.arguments.end());
  return words;
}

// Starts `words` with the given descriptor actions, which it then releases.
pid_t Spawn(std::vector<std::string> words, posix_spawn_file_actions_t& actions,
            const posix_spawnattr_t* attributes) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid;
  int spawned =
      posix_spawnp(&pid, argv[0], &actions, attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + words[0]);
  return pid;
}

}  // namespace

std::string ProgramUnderTest() {
  std::string program = EnvironmentValue("SAMMELBILDER_PROGRAM");
  if (program.empty()) throw std::runtime_error("SAMMELBILDER_PROGRAM unset");
  return program;
}

bool TargetIsWindows() {
  return EnvironmentValue("SAMMELBILDER_TARGET") == "windows";
}

namespace {

// Standard error as the program wrote it. Under Wine the loader adds lines
// of its own, each beginning with "wine: " (for example when the
// unhandled-exception filter runs); they are no part of the program's
// output.
std::string ProgramError(const std::string& path) {
  std::string error = ReadFile(path);
  if (!TargetIsWindows()) return error;
  std::string kept;
  size_t start = 0;
  while (start < error.size()) {
    size_t end = error.find('\n', start);
    end = end == std::string::npos ? error.size() : end + 1;
    if (error.compare(start, 6, "wine: ") != 0)
      kept.append(error, start, end - start);
    start = end;
  }
  return kept;
}

Outcome RunOnce(const Invocation& invocation) {
  // A program that stops reading must not end the test with SIGPIPE; the
  // program itself gets the default action back, as a shell would give it.
  signal(SIGPIPE, SIG_IGN);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  // Interrupts too: a test runner started in the background of a shell
  // ignores them, and the program would inherit that.
  sigaddset(&default_signals, SIGINT);
  sigaddset(&default_signals, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::vector<int> close_in_parent;

  int input_pipe[2] = {-1, -1};
  std::string input_path;
  switch (invocation.input_kind) {
    case Input::kPipe:
      MakePipe(input_pipe);
      if (invocation.nonblocking_pipes) MakeNonBlocking(input_pipe[0]);
      posix_spawn_file_actions_adddup2(&actions, input_pipe[0], 0);
      posix_spawn_file_actions_addclose(&actions, input_pipe[1]);
      close_in_parent.push_back(input_pipe[0]);
      break;
    case Input::kFile:
      input_path = TemporaryPath("in");
      WriteFile(input_path, invocation.input);
      posix_spawn_file_actions_addopen(&actions, 0, input_path.c_str(),
                                       O_RDONLY, 0);
      break;
    case Input::kClosed:
      posix_spawn_file_actions_addclose(&actions, 0);
      break;
    case Input::kDirectory:
      posix_spawn_file_actions_addopen(&actions, 0, "/", O_RDONLY, 0);
      break;
  }

  int output_pipe[2] = {-1, -1};
  std::string output_path;
  switch (invocation.output_kind) {
    case Output::kPipe:
    case Output::kPipeClosedByReader:
      MakePipe(output_pipe);
      if (invocation.nonblocking_pipes) MakeNonBlocking(output_pipe[1]);
      if (invocation.output_pipe_size != 0)
        fcntl(output_pipe[1], F_SETPIPE_SZ, invocation.output_pipe_size);
      posix_spawn_file_actions_adddup2(&actions, output_pipe[1], 1);
      posix_spawn_file_actions_addclose(&actions, output_pipe[0]);
      close_in_parent.push_back(output_pipe[1]);
      if (invocation.output_kind == Output::kPipeClosedByReader) {
        close(output_pipe[0]);
        output_pipe[0] = -1;
      }
      break;
    case Output::kFile:
      output_path = TemporaryPath("out");
      posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(),
                                       O_WRONLY | O_TRUNC, 0);
      break;
    case Output::kClosed:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
    case Output::kFullDevice:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      break;
  }
  std::string error_path = TemporaryPath("err");
  posix_spawn_file_actions_addopen(&actions, 2, error_path.c_str(),
                                   O_WRONLY | O_TRUNC, 0);

  pid_t pid = Spawn(CommandLine(invocation), actions, &attributes);
  posix_spawnattr_destroy(&attributes);
  for (int fd : close_in_parent) close(fd);

  std::thread signaller;
  if (invocation.signal != 0) {
    signaller = std::thread([pid, &invocation] {
      std::this_thread::sleep_for(
          std::chrono::milliseconds(invocation.signal_delay_ms));
      kill(pid, invocation.signal);
    });
  }
  std::thread feeder([fd = input_pipe[1], &invocation] {
    if (invocation.before_input) invocation.before_input();
    if (fd >= 0) Feed(fd, invocation.input, invocation.input_byte_pause_ms);
  });
  Outcome outcome;
  if (output_pipe[0] >= 0) {
    std::this_thread::sleep_for(
        std::chrono::milliseconds(invocation.output_read_delay_ms));
    outcome.output = DrainPipe(output_pipe[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  feeder.join();
  if (signaller.joinable()) signaller.join();
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (!output_path.empty()) outcome.output = ReadFile(output_path);
  outcome.error = ProgramError(error_path);
  for (const std::string& path : {input_path, output_path, error_path})
    if (!path.empty()) unlink(path.c_str());
  return outcome;
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

}  // namespace

bool WineFailedToStart(const Outcome& outcome) {
  return TargetIsWindows() && outcome.exit_code == 1 &&
         outcome.output.empty() && outcome.error.starts_with("err:virtual:");
}

Outcome RunProgram(const Invocation& invocation) {
  Outcome outcome = RunOnce(invocation);
  if (!WineFailedToStart(outcome)) return outcome;
  // Under load, Wine's loader now and then cannot lay out a new process's
  // memory ("failed to map the shared user data") and ends it with exit
  // code 1 before the program's first instruction: no fault of the
  // program. It is started once more, and the log says so; a second such
  // failure is the outcome.
  std::cerr << "program_runner: Wine failed to start the program ("
            << FirstLine(outcome.error) << "); starting it once more\n";
  return RunOnce(invocation);
}

namespace {

// Where the sequence ESC [ n C (move the cursor n columns right) that
// starts at `at` ends, or 0 when none starts there.
size_t CursorForwardEnd(const std::string& screen, size_t at) {
  if (screen.compare(at, 2, "\x1b[") != 0) return 0;
  size_t end = screen.find_first_not_of("0123456789", at + 2);
  if (end == at + 2 || end == std::string::npos || screen[end] != 'C') return 0;
  return end + 1;
}

// The text that a terminal shows of what the program sent it. Wine's
// console host wraps every write in sequences that hide and show the
// cursor and erase the rest of the line, moves the cursor over a trailing
// blank instead of writing it, and its CR LF becomes CR CR LF on a terminal
// that turns LF into CR LF. The POSIX program sends plain text.
std::string ShownText(const std::string& screen) {
  if (!TargetIsWindows()) return screen;
  std::string shown;
  for (size_t at = 0; at < screen.size();) {
    if (screen.compare(at, 6, "\x1b[?25l") == 0 ||
        screen.compare(at, 6, "\x1b[?25h") == 0) {
      at += 6;
    } else if (screen.compare(at, 3, "\x1b[K") == 0) {
      at += 3;
    } else if (screen.compare(at, 3, "\r\r\n") == 0) {
      shown += "\r\n";
      at += 3;
    } else if (size_t end = CursorForwardEnd(screen, at); end != 0) {
      shown.append(std::stoul(screen.substr(at + 2, end - at - 3)), ' ');
      at = end;
    } else {
      shown += screen[at++];
    }
  }
  return shown;
}

}  // namespace

// Reads from the terminal until `screen` ends with `expect` or nothing more
// arrives for 20 seconds. The wait only guards against a program that never
// shows the text; a busy machine can take seconds to start a console host.
bool WaitForText(int master, std::string& screen, const std::string& expect) {
  while (!ShownText(screen).ends_with(expect)) {
    pollfd ready = {master, POLLIN, 0};
    if (poll(&ready, 1, 20000) <= 0) return false;
    char chunk[256];
    ssize_t count = read(master, chunk, sizeof chunk);
    if (count <= 0) return false;
    screen.append(chunk, count);
  }
  return true;
}

Outcome RunOnTerminal(const std::vector<std::string>& arguments,
                      const std::vector<Exchange>& dialogue,
                      bool error_on_terminal, const TerminalShape& shape) {
  int master, slave;
  winsize size = {};
  size.ws_row = shape.rows;
  size.ws_col = shape.columns;
  if (openpty(&master, &slave, nullptr, nullptr,
              shape.columns != 0 ? &size : nullptr) != 0)
    throw std::runtime_error("openpty failed");
  termios mode;
  tcgetattr(slave, &mode);
  cfmakeraw(&mode);  // no echo and no line-end translation
  tcsetattr(slave, TCSANOW, &mode);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, slave, 0);
  posix_spawn_file_actions_adddup2(&actions, slave, 1);
  posix_spawn_file_actions_addclose(&actions, master);
  std::string error_path = TemporaryPath("err");
  if (error_on_terminal) {
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, error_path.c_str(),
                                     O_WRONLY | O_TRUNC, 0);
  }
  Invocation invocation;
  invocation.arguments = arguments;
  invocation.program = shape.program;
  invocation.one_processor = shape.one_processor;
  pid_t pid = Spawn(CommandLine(invocation), actions, nullptr);
  close(slave);

  Outcome outcome;
  for (const Exchange& step : dialogue) {
    if (!WaitForText(master, outcome.output, step.expect)) {
      kill(pid, SIGKILL);
      break;
    }
    (void)!write(master, step.answer.data(), step.answer.size());
  }
  if (shape.read_to_end) {
    char chunk[256];
    for (ssize_t count; (count = read(master, chunk, sizeof chunk)) > 0;)
      outcome.output.append(chunk, count);  // ends in EIO once it has gone
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  outcome.output = ShownText(outcome.output);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  outcome.error = ProgramError(error_path);
  unlink(error_path.c_str());
  return outcome;
}

}  // namespace sammelbilder::testing_support
