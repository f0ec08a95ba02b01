/*
 * Checks the parser from both sides: accepted command lines by the fields they fill, refused ones
 * by the exact German message of the thrown UsageError. The messages are spelled out here instead
 * of being taken from texts.h, so rewording a text means changing both places.
 */
#include "verteilung/program_options.h"

#include <gtest/gtest.h>

namespace sammelbilder {
namespace {

TEST(ProgramOptionsTest, OptionsAnywhereAndNegativeNumbers) {
  // Both options stand between the numbers, which keep their order; "$10" is read as hexadecimal
  // and gives 16.
  ProgramOptions options = ParseProgramOptions(
      {u"640", u"--vorhanden", u"$10", u"5", u"--svg", u"bild.svg", u"-7"});
  EXPECT_EQ(options.numbers,
            (std::vector<std::u16string>{u"640", u"5", u"-7"}));
  EXPECT_EQ(options.present, 16);
  EXPECT_EQ(options.svg_path, u"bild.svg");
  EXPECT_FALSE(options.csv);

  // The lone "--" is dropped, so three numbers remain and the count check passes.
  options = ParseProgramOptions({u"--csv", u"--", u"--1", u"2", u"3"});
  EXPECT_TRUE(options.csv);
  EXPECT_EQ(options.numbers.front(), u"--1");            // no option after "--"
  EXPECT_TRUE(ParseProgramOptions({}).numbers.empty());  // asked for
  EXPECT_TRUE(ParseProgramOptions({u"--help", u"x"}).help);
  EXPECT_TRUE(ParseProgramOptions({u"1", u"--version"}).version);
}

TEST(ProgramOptionsTest, WrongUsageIsRefusedWithItsReason) {
  struct Case {
    std::vector<std::u16string> arguments;
    std::u16string message;
  } cases[] = {
      {{u"--vorhanden"}, u"--vorhanden braucht einen Wert"},
      {{u"1", u"2", u"3", u"--svg"}, u"--svg braucht einen Wert"},
      {{u"--vorhanden", u"viele", u"1", u"2", u"3"},
       u"--vorhanden erwartet eine Zahl von 0 bis ALBUM"},
      {{u"--bunt", u"1", u"2", u"3"}, u"unbekannte Option --bunt"},
      {{u"--csv", u"--svg", u"a.svg", u"1", u"2", u"3"},
       u"--csv und --svg schließen einander aus"},
      {{u"640", u"5"},
       u"erwartet werden drei Zahlen: Bilder pro Album, Bilder pro Packung "
       u"und Anzahl der Simulationen"},
      {{u"1", u"2", u"3", u"4"},
       u"erwartet werden drei Zahlen: Bilder pro Album, Bilder pro Packung "
       u"und Anzahl der Simulationen"},
  };
  for (const Case& c : cases) {
    try {
      ParseProgramOptions(c.arguments);
      // Reached only when nothing was thrown; it records the failure without leaving the loop, so
      // the later cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
      EXPECT_EQ(error.message, c.message);
    }
  }
}

}  // namespace
}  // namespace sammelbilder
