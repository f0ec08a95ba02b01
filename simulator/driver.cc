#include "simulator/driver.h"

#include <new>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/errors.h"
#include "console/integer_syntax.h"
#include "simulator/collection.h"
#include "simulator/number_prompts.h"
#include "simulator/program_shell.h"
#include "simulator/random.h"

namespace sammelbilder {
namespace {

SimulationNumbers ObtainInputs(Console& console,
                               const std::vector<std::u16string>& arguments) {
  if (arguments.size() <= 1) return AskForSimulationNumbers(console);
  SimulationNumbers inputs;
  inputs.album_size = TextToInteger(arguments[0]);
  inputs.pack_size = TextToInteger(arguments[1]);
  if (arguments.size() != 3) Raise(ArgumentCountError());
  inputs.run_count = TextToInteger(arguments[2]);
  return inputs;
}

void WriteErrorReport(Console& console, std::u16string_view class_name,
                      std::u16string_view message) {
  console.WriteText(class_name);
  console.WriteText(u": ");
  console.WriteText(message);
  console.WriteLineEnd();
  console.CheckIO();
}

// Everything from obtaining the numbers to the report; an error raised on
// the way is reported in one line and the program goes on to the final wait.
void RunErrorScope(Platform& platform, Console& console, int argc,
                   char** argv) {
  try {
    SimulationNumbers inputs =
        ObtainInputs(console, platform.CommandLineArguments(argc, argv));
    RandomSource random;
    // Every processor the process may use; the report is the same for any
    // number of them.
    SimulationSetup setup;
    setup.thread_count = platform.UsableProcessorCount();
    setup.progress_platform = &platform;
    SimulateCollection(console, random, inputs.album_size, inputs.pack_size,
                       inputs.run_count, setup);
  } catch (const Exception& error) {
    WriteErrorReport(console, error.ClassName(), error.Message());
  } catch (const std::bad_alloc&) {
    EOutOfMemory error;
    WriteErrorReport(console, error.ClassName(), error.Message());
  }
}

}  // namespace

int RunProgram(Platform& platform, int argc, char** argv) {
  return RunInProgramShell(platform, [&](Console& console) {
    RunErrorScope(platform, console, argc, argv);
    console.SkipLine();  // the final wait for Enter
    console.CheckIO();
    return 0;
  });
}

}  // namespace sammelbilder
