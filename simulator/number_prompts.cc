/*
 * Asks for three numbers in a fixed order, checking for console errors after each prompt and each
 * answer, so that a failure stops the later prompts.
 */
#include "simulator/number_prompts.h"

#include <string_view>

namespace sammelbilder {
namespace {

int32_t AskForNumber(Console& console, std::u16string_view prompt) {
  console.WriteText(prompt);
  // The prompt ends without a line break, so it is flushed before the read waits.
  console.FlushOutput();
  console.CheckIO();
  int32_t value = console.ReadInteger();
  console.SkipLine();  // also after a failed read, before it is raised
  console.CheckIO();
  return value;
}

}  // namespace

SimulationNumbers AskForSimulationNumbers(Console& console) {
  SimulationNumbers numbers;
  numbers.album_size = AskForNumber(console, u"Bilder pro Album: ");
  numbers.pack_size = AskForNumber(console, u"Bilder pro Packung: ");
  numbers.run_count = AskForNumber(console, u"anzahl der Simulationen: ");
  return numbers;
}

}  // namespace sammelbilder
