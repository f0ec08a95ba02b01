// Runs the whole program on a fake platform with random command-line
// arguments and random standard input (in random pieces, with failed reads
// and ends in between), and holds its standard output, standard error and
// exit code byte for byte against a model of the program built from the
// reading model, the plain reference engine and the report's lines.
//
// Header line: the first byte chooses the devices (Devices below); the
// rest, when there is any, holds the arguments, separated by "|" (empty ones
// are skipped, as on the command line).
//
// Simulations are kept small: an input whose numbers would ask for a larger
// album, larger packs or more runs than the limits below is refused before
// the program runs (the fuzzer does not keep it), so that one run of the
// target stays in the milliseconds.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/integer_syntax.h"
#include "console/utf8.h"
#include "fuzz/fuzz_text.h"
#include "fuzz/input_model.h"
#include "fuzz/input_script.h"
#include "simulator/collection.h"
#include "simulator/driver.h"
#include "tests/fake_platform.h"
#include "tests/reference_engine.h"

namespace sammelbilder {
namespace {

constexpr int32_t kAlbumLimit = 100;
constexpr int32_t kPackLimit = 200;
constexpr int32_t kRunLimit = 50;

// The first header byte: bit 0, standard output is a terminal, flushed at
// every prompt and line (else a file); bit 1, standard input is a terminal
// (else a pipe); bit 2, the terminal's code page is Latin-1 (else UTF-8, the
// system's), so that what passes the terminal is re-encoded.
struct Devices {
  explicit Devices(uint8_t choice)
      : output_terminal(choice & 1),
        input_terminal(choice & 2),
        console_code_page(choice & 4 ? kLatin1 : code_page::kUtf8) {}

  uint32_t OutputCodePage() const {
    return output_terminal ? console_code_page : code_page::kUtf8;
  }
  uint32_t InputCodePage() const {
    return input_terminal ? console_code_page : code_page::kUtf8;
  }

  bool output_terminal;
  bool input_terminal;
  uint32_t console_code_page;
};

class DriverPlatform : public FakePlatform {
 public:
  std::vector<std::u16string> arguments;
  std::vector<std::u16string> CommandLineArguments(int, char**) override {
    return arguments;
  }
};

std::vector<std::u16string> ArgumentsIn(std::string_view text) {
  std::vector<std::u16string> arguments;
  while (!text.empty()) {
    std::string_view piece = text.substr(0, text.find('|'));
    text.remove_prefix(std::min(text.size(), piece.size() + 1));
    if (!piece.empty())
      arguments.push_back(FuzzText(
          reinterpret_cast<const uint8_t*>(piece.data()), piece.size()));
  }
  return arguments;
}

// An error the program reports, as its class name and message.
struct Failure {
  std::u16string class_name;
  std::u16string message;
};

Failure FailureOf(const Exception& error) {
  return {std::u16string(error.ClassName()), std::u16string(error.Message())};
}

struct Numbers {
  int32_t album_size = 0;
  int32_t pack_size = 0;
  int32_t run_count = 0;
};

// Whether the program's work on these numbers stays small.
bool SimulationIsSmall(const Numbers& n) {
  if (n.album_size < 0 || n.album_size > kLargestAlbum) return true;  // refused
  if (n.album_size > kAlbumLimit) return false;  // its marks alone are large
  if (n.run_count <= 0 || n.album_size == 0 || n.pack_size <= 0) return true;
  return n.pack_size <= kPackLimit && n.run_count <= kRunLimit;
}

std::u16string Line(std::u16string_view text) {
  return std::u16string(text) + u"\r\n";
}

std::u16string Line(std::u16string_view text, int64_t value) {
  return Line(std::u16string(text) + WidenAscii(std::to_string(value)));
}

// What the program prints and says for one input.
class ProgramModel {
 public:
  ProgramModel(const InputScript& script, const Devices& devices,
               std::vector<std::u16string> arguments)
      : input_(script, devices.InputCodePage(), code_page::kUtf8),
        arguments_(std::move(arguments)) {}

  std::u16string output;
  std::u16string error_output;
  int exit_code = 0;
  bool refused = false;  // the simulation would be too large to run here

  void Run() {
    std::optional<Numbers> numbers = ObtainNumbers();
    if (numbers) {
      refused = !SimulationIsSmall(*numbers);
      if (refused) return;
      Simulate(*numbers);
    }
    input_.SkipLine();  // the final wait
    if (input_.pending != io_code::kNone) ReportEscaped(input_.pending);
  }

 private:
  void Report(const Failure& failure) {
    output += Line(failure.class_name + u": " + failure.message);
  }

  std::optional<Numbers> ObtainNumbers() {
    Numbers n;
    if (arguments_.size() <= 1) {
      for (auto [prompt, number] :
           {std::pair{u"Bilder pro Album: ", &n.album_size},
            std::pair{u"Bilder pro Packung: ", &n.pack_size},
            std::pair{u"anzahl der Simulationen: ", &n.run_count}}) {
        output += prompt;
        *number = input_.ReadInteger();
        input_.SkipLine();
        if (input_.pending == io_code::kNone) continue;
        Report(FailureOf(IOErrorForCode(input_.pending)));
        input_.pending = io_code::kNone;
        return std::nullopt;
      }
      return n;
    }
    for (auto [index, number] :
         {std::pair{0, &n.album_size}, std::pair{1, &n.pack_size},
          std::pair{2, &n.run_count}}) {
      if (index == 2 && arguments_.size() != 3) {
        Report(FailureOf(ArgumentCountError()));
        return std::nullopt;
      }
      std::optional<int32_t> value = ScanInteger(arguments_[index]);
      if (!value) {
        Report(FailureOf(ConvertErrorFor(arguments_[index])));
        return std::nullopt;
      }
      *number = *value;
    }
    return n;
  }

  void Simulate(const Numbers& n) {
    PackStatistics statistics;
    bool runs = n.run_count >= 1;
    if (n.album_size < 0 || n.album_size > kLargestAlbum ||
        (runs && n.album_size == 0 && n.pack_size >= 1) ||
        (runs && n.album_size >= 1 && n.pack_size <= 0)) {
      Report(FailureOf(RangeError()));
      return;
    }
    if (runs && n.album_size == 0) {
      statistics = {1, 1, n.run_count};  // one empty pack completes it
    } else if (runs) {
      RandomSource random;
      statistics =
          ReferenceSimulate(random, n.album_size, n.pack_size, n.run_count);
    }
    output += Line(u"Ergebnis:");
    output += Line(u"Minimale Anzahl an Packungen: ", statistics.min_packs);
    output += Line(u"Maximale Anzahl an Packungen: ", statistics.max_packs);
    if (n.run_count == 0) {
      Report(FailureOf(InvalidOpError()));
      return;
    }
    // Small exact integers: the double quotient rounds to the nearest
    // integer, an exact half to the even one.
    double average = static_cast<double>(statistics.total_packs) / n.run_count;
    output +=
        Line(u"Durchschnitt: ", static_cast<int64_t>(std::nearbyint(average)));
  }

  void ReportEscaped(IOCode code) {
    EInOutError error = IOErrorForCode(code);
    std::u16string message(error.Message());
    if (!message.empty() && message.back() != u'.') message += u'.';
    error_output =
        u"Exception EInOutError in Modul prog.exe bei 1234ABCD.\r\n" + message +
        u"\r\n\r\n";
    exit_code = 1;
  }

  InputModel input_;
  std::vector<std::u16string> arguments_;
};

void CheckWritePieces(const DriverPlatform& platform) {
  if (platform.output_type != DeviceType::kFile) return;
  for (size_t i = 0; i + 1 < platform.writes.size(); ++i)
    Require(platform.writes[i].size() == 128,
            "a file receives whole pieces of 128 bytes but the last");
}

}  // namespace
}  // namespace sammelbilder

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sammelbilder;
  FuzzInput input(data, size);
  if (input.header.empty()) return -1;
  InputScript script = MakeInputScript(input.stream, input.control);
  std::vector<std::u16string> arguments = ArgumentsIn(input.header.substr(1));

  Devices devices(input.header[0]);
  ProgramModel model(script, devices, arguments);
  model.Run();
  if (model.refused) return -1;

  DriverPlatform platform;
  platform.arguments = std::move(arguments);
  platform.reads = script.reads;
  platform.output_type =
      devices.output_terminal ? DeviceType::kCharacter : DeviceType::kFile;
  platform.input_type =
      devices.input_terminal ? DeviceType::kCharacter : DeviceType::kPipe;
  platform.console_code_page = devices.console_code_page;
  int exit_code = RunProgram(platform, 0, nullptr);

  FakePlatform conversions;
  Require(platform.Written() ==
              conversions.EncodeText(devices.OutputCodePage(), model.output),
          "standard output is the model's, byte for byte");
  Require(platform.standard_error == EncodeUtf8(model.error_output),
          "standard error is the model's");
  Require(exit_code == model.exit_code, "the exit code is the model's");
  CheckWritePieces(platform);
  return 0;
}
