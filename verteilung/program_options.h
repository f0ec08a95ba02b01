// The command line of sammelbilder-verteilung:
//   [--vorhanden K] [--klassen N] [--ohne-histogramm] [--csv[=DATEI]]
//   [--svg DATEI|-] [--ohne-doppelte] [--preis BETRAG] [--nachkauf N]
//   [--einzelpreis BETRAG] [--sammler K] [--packungen P] [--startwert S]
//   ALBUM PACKUNG LÄUFE, and --help (-h), --version.
// An option's value follows it as the next argument or after "=" (only
// "=" for --csv, whose value is optional); an argument that starts with
// "--" is an option (a lone "--" ends them); every other one is a number,
// negative ones included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sammelbilder {

// The name of a destination that stands for standard output.
inline constexpr std::u16string_view kStandardOutputName = u"-";

struct ProgramOptions {
  bool help = false;
  bool version = false;
  // Where the table and the picture go: a file, or kStandardOutputName;
  // nothing when not asked for.
  std::optional<std::u16string> csv;
  std::optional<std::u16string> svg;
  bool without_histogram = false;
  // The texts as given, checked when the numbers are known.
  std::optional<std::u16string> present;
  std::optional<std::u16string> classes;
  // The collection model and its costs, texts as given as well.
  bool without_doubles = false;
  std::optional<std::u16string> pack_price;
  std::optional<std::u16string> order_rest;
  std::optional<std::u16string> picture_price;
  std::optional<std::u16string> collectors;
  std::optional<std::u16string> packs;
  std::optional<std::u16string> start_seed;
  std::vector<std::u16string> numbers;  // none (asked for) or three
};

// Wrong usage: the message of the one line the program writes about it.
struct UsageError {
  std::u16string message;
  bool hint_at_help = true;  // followed by where the help is
};

// Throws UsageError for an unknown option, an option without its value or
// with one it does not take, both --csv and --svg on standard output, and
// any number of numbers but none or three.
ProgramOptions ParseProgramOptions(
    const std::vector<std::u16string>& arguments);

}  // namespace sammelbilder
