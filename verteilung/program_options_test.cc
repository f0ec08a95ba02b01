/*
 * Feeds argument lists to ParseProgramOptions and checks what comes back: the first test reads the
 * fields of the returned options, the second the message of the thrown UsageError. Option values
 * are compared as raw text, since the parser hands them on unchecked.
 */
#include "verteilung/program_options.h"

#include <gtest/gtest.h>

namespace sammelbilder {
namespace {

TEST(ProgramOptionsTest, OptionsAsPeopleTypeThem) {
  // The numbers are collected from between the options in their given order, so 640, 5 and -7 end
  // up together; a single minus does not make an option.
  ProgramOptions options =
      ParseProgramOptions({u"640", u"--vorhanden", u"$10", u"5",
                           u"--svg=bild.svg", u"-7", u"--klassen", u"12"});
  EXPECT_EQ(options.numbers,
            (std::vector<std::u16string>{u"640", u"5", u"-7"}));
  // A text that is no plain number still passes, because judging it is not the parser's job.
  EXPECT_EQ(options.present, u"$10");
  EXPECT_EQ(options.classes, u"12");
  EXPECT_EQ(options.svg, u"bild.svg");
  EXPECT_FALSE(options.csv);

  // --csv takes its file only after "=": the number after it stays one.
  options = ParseProgramOptions({u"--csv", u"640", u"5", u"1"});
  // Without a file, --csv means standard output.
  EXPECT_EQ(options.csv, u"-");
  EXPECT_EQ(options.numbers.size(), 3u);
  options =
      ParseProgramOptions({u"--csv=t.csv", u"--svg", u"-", u"--ohne-histogramm",
                           u"--", u"--1", u"2", u"3"});
  EXPECT_EQ(options.csv, u"t.csv");
  EXPECT_TRUE(options.without_histogram);
  EXPECT_EQ(options.numbers.front(), u"--1");            // no option after "--"
  EXPECT_TRUE(ParseProgramOptions({}).numbers.empty());  // asked for
  EXPECT_TRUE(ParseProgramOptions({u"-h"}).help);
  // A single number would be refused as a wrong count, but not once help is asked for.
  EXPECT_TRUE(ParseProgramOptions({u"--help", u"x"}).help);
  EXPECT_TRUE(ParseProgramOptions({u"1", u"--version"}).version);
}

TEST(ProgramOptionsTest, WrongUsageIsRefusedWithItsReason) {
  struct Case {
    // The first case has no numbers either, so its message also shows that a missing value is
    // reported before a wrong count.
    std::vector<std::u16string> arguments;
    std::u16string message;
  } cases[] = {
      {{u"--vorhanden"}, u"--vorhanden braucht einen Wert"},
      {{u"--vorhanden=", u"1", u"2", u"3"}, u"--vorhanden braucht einen Wert"},
      {{u"1", u"2", u"3", u"--svg"}, u"--svg braucht einen Wert"},
      {{u"--csv=", u"1", u"2", u"3"}, u"--csv braucht einen Wert"},
      {{u"--ohne-histogramm=ja", u"1", u"2", u"3"},
       u"--ohne-histogramm nimmt keinen Wert"},
      {{u"--bunt=1", u"1", u"2", u"3"}, u"unbekannte Option --bunt"},
      {{u"--csv", u"--svg", u"-", u"1", u"2", u"3"},
       u"--csv und --svg - können nicht beide auf die Standardausgabe "
       u"schreiben"},
      {{u"640", u"5"},
       u"erwartet werden drei Zahlen: ALBUM, PACKUNG und LÄUFE"},
      {{u"1", u"2", u"3", u"4"},
       u"erwartet werden drei Zahlen: ALBUM, PACKUNG und LÄUFE"},
  };
  for (const Case& c : cases) {
    try {
      ParseProgramOptions(c.arguments);
      // Reached only when nothing was thrown; the loop then goes on to the next case.
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
      EXPECT_EQ(error.message, c.message);
    }
  }
}

}  // namespace
}  // namespace sammelbilder
