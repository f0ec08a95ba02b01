#include "simulator/driver.h"

#include <new>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/errors.h"
#include "console/integer_syntax.h"
#include "simulator/collection.h"
#include "simulator/random.h"

namespace sammelbilder {
namespace {

struct Inputs {
  int32_t album_size = 0;
  int32_t pack_size = 0;
  int32_t run_count = 0;
};

int32_t AskForNumber(Console& console, std::u16string_view prompt) {
  console.WriteText(prompt);
  console.FlushOutput();
  console.CheckIO();
  int32_t value = console.ReadInteger();
  console.SkipLine();  // also after a failed read, before it is raised
  console.CheckIO();
  return value;
}

Inputs ObtainInputs(Console& console,
                    const std::vector<std::u16string>& arguments) {
  Inputs inputs;
  if (arguments.size() <= 1) {
    inputs.album_size = AskForNumber(console, u"Bilder pro Album: ");
    inputs.pack_size = AskForNumber(console, u"Bilder pro Packung: ");
    inputs.run_count = AskForNumber(console, u"anzahl der Simulationen: ");
    return inputs;
  }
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
void RunErrorScope(Console& console,
                   const std::vector<std::u16string>& arguments) {
  try {
    Inputs inputs = ObtainInputs(console, arguments);
    RandomSource random;
    SimulateCollection(console, random, inputs.album_size, inputs.pack_size,
                       inputs.run_count);
  } catch (const Exception& error) {
    WriteErrorReport(console, error.ClassName(), error.Message());
  } catch (const std::bad_alloc&) {
    EOutOfMemory error;
    WriteErrorReport(console, error.ClassName(), error.Message());
  }
}

std::u16string HexOffset(uint32_t offset) {
  std::u16string text(8, u'0');
  for (int i = 7; i >= 0; --i, offset >>= 4)
    text[i] = u"0123456789ABCDEF"[offset & 0xF];
  return text;
}

std::u16string_view FileNameOf(std::u16string_view path) {
  size_t cut = path.find_last_of(u"\\:/");
  return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

// The last resort for an error that escaped the error scope: three lines on
// standard error and exit code 1.
int ReportUnhandledError(Platform& platform, Console& console,
                         std::u16string_view class_name,
                         std::u16string_view message,
                         const void* raise_address) {
  if (platform.UnhandledFaultTakenOver(raise_address)) return 1;
  console.WritePendingOutput();
  // A failure of this last write cannot be reported any better than the
  // error that is about to be; the report of that error goes out instead.
  console.ClearPendingIOCode();
  std::u16string text = u"Exception ";
  text += class_name;
  text += u" in Modul ";
  text += FileNameOf(platform.ProgramFilePath());
  text += u" bei ";
  text += HexOffset(platform.CodeOffset(raise_address));
  text += u".\r\n";
  text += message;
  if (!message.empty() && message.back() != u'.') text += u".";
  text += u"\r\n";
  platform.WriteStandardError(
      platform.EncodeText(platform.OemCodePage(), text) + "\r\n");
  return 1;
}

}  // namespace

int RunProgram(Platform& platform, int argc, char** argv) {
  platform.InitializeProcess();
  Console console(platform);
  int exit_code = 0;
  try {
    RunErrorScope(console, platform.CommandLineArguments(argc, argv));
    console.SkipLine();  // the final wait for Enter
    console.CheckIO();
  } catch (const Exception& error) {
    exit_code = ReportUnhandledError(platform, console, error.ClassName(),
                                     error.Message(), error.raise_address());
  }
  IOCode lost = console.Close();
  if (lost != io_code::kNone && exit_code == 0) {
    // The last pending bytes did not reach the device: not a success.
    EInOutError error = IOErrorForCode(lost);
    exit_code = ReportUnhandledError(
        platform, console, error.ClassName(), error.Message(),
        __builtin_extract_return_addr(__builtin_return_address(0)));
  }
  return exit_code;
}

}  // namespace sammelbilder
