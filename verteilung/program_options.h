// The command line of sammelbilder-verteilung:
//   [--vorhanden K] [--csv | --svg DATEI] ALBUM PACK RUNS, --help, --version.
// An argument that starts with "--" is an option (a lone "--" ends them);
// every other one is a number, negative ones included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sammelbilder {

struct ProgramOptions {
  bool help = false;
  bool version = false;
  bool csv = false;
  std::optional<int32_t> present;
  std::optional<std::u16string> svg_path;
  std::vector<std::u16string> numbers;  // none (asked for) or three
};

// Wrong usage: the message of the one line the program writes about it.
struct UsageError {
  std::u16string message;
};

// Throws UsageError for an unknown option, an option without its value, a
// value of --vorhanden that is no integer, --csv with --svg, and any number
// of numbers but none or three.
ProgramOptions ParseProgramOptions(
    const std::vector<std::u16string>& arguments);

}  // namespace sammelbilder
