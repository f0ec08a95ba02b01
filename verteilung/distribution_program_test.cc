/*
 * Runs the whole program against a FakePlatform and compares the exit code and the text on both
 * output streams. Each test prepares the platform's arguments, input or device, calls RunWith once
 * per platform, and then looks at the result or at what the platform recorded. The exact tables
 * rest on the draws being the same in every execution, so a change in how random numbers are used
 * changes the expected texts.
 */
#include "verteilung/distribution_program.h"

#include <gtest/gtest.h>

#include "tests/fake_platform.h"

namespace sammelbilder {
namespace {

struct ProgramRun {
  int exit_code;
  std::string output;
  std::string error;
};

// The arguments travel through the platform, which is why argc is 0 and argv null. The caller owns
// the platform and can still inspect it after the run.
ProgramRun RunWith(FakePlatform& platform,
                   std::vector<std::u16string> arguments) {
  platform.arguments = std::move(arguments);
  const int exit_code = RunDistributionProgram(platform, 0, nullptr);
  return {exit_code, platform.Written(), platform.standard_error};
}

// Only pack counts that occurred get a row, so 8 is absent; the counts 1 + 1 + 5 + 1 + 2 make up
// the 10 runs.
TEST(DistributionProgramTest, CsvTableWithTheSystemsLineEnds) {
  FakePlatform platform;
  const ProgramRun run = RunWith(platform, {u"--csv", u"10", u"5", u"10"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, "Packungen;Läufe\n4;1\n5;1\n6;5\n7;1\n9;2\n");
  EXPECT_EQ(run.error, "");
}

// Wrong usage is told in one line on standard error with exit code 2; an
// error of the numbers or of the runs in the main program's line, with 1,
// after what the report had written.
TEST(DistributionProgramTest, UsageAndErrorLines) {
  // The cases fail at successive stages: the option parser, PresentPictures, the conversion of the
  // numbers, CheckAlbumSize, the making of the runs with a pack size of 0, and the average over
  // zero runs. By the last one the minimum and maximum lines, still at their starting values, are
  // already out.
  struct Case {
    std::vector<std::u16string> arguments;
    int exit_code;
    std::string output;
    std::string error;
  } cases[] = {
      {{u"--bunt"},
       2,
       "",
       "sammelbilder-verteilung: unbekannte Option --bunt (Hilfe: "
       "sammelbilder-verteilung --help)\r\n"},
      {{u"--vorhanden", u"11", u"10", u"5", u"10"},
       2,
       "",
       "sammelbilder-verteilung: --vorhanden erwartet eine Zahl von 0 bis 10 "
       "(Bilder im Album) (Hilfe: sammelbilder-verteilung --help)\r\n"},
      {{u"10", u"x", u"10"},
       1,
       "",
       "EConvertError: ''x'' ist kein gültiger Integer-Wert\r\n"},
      {{u"-1", u"5", u"10"},
       1,
       "",
       "ERangeError: Fehler bei Bereichsprüfung\r\n"},
      {{u"5", u"0", u"1"},
       1,
       "",
       "ERangeError: Fehler bei Bereichsprüfung\r\n"},
      {{u"3", u"2", u"0"},
       1,
       "Ergebnis:\r\nMinimale Anzahl an Packungen: 2147483647\r\n"
       "Maximale Anzahl an Packungen: -2147483647\r\n",
       "EInvalidOp: Ungültige Gleitkommaoperation\r\n"},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    const ProgramRun run = RunWith(platform, c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.error;
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.error, c.error);
  }
}

// MakeDistributionRuns enters 0 packs for all three runs without drawing, and ExpectationFor
// passes 10 - 10 = 0 missing, so measured and expected values are both zero.
TEST(DistributionProgramTest, EveryPicturePresentNeedsNoPack) {
  FakePlatform platform;
  const ProgramRun run =
      RunWith(platform, {u"--vorhanden", u"10", u"10", u"5", u"3"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.output.starts_with(
      "Ergebnis:\r\nMinimale Anzahl an Packungen: 0\r\n"
      "Maximale Anzahl an Packungen: 0\r\nDurchschnitt: 0\r\n"
      "Mittelwert: 0,0 (Standardfehler 0,00)\r\n"))
      << run.output;
  EXPECT_NE(run.output.find("Erwartungswert bei unabhängigen Ziehungen: 0,00 "
                            "(Standardabweichung 0,00)\r\n"),
            std::string::npos);
}

TEST(DistributionProgramTest, PictureWrittenBesideTheText) {
  FakePlatform platform;
  const ProgramRun run =
      RunWith(platform, {u"--svg", u"bild.svg", u"10", u"5", u"10"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(platform.created_file, u"bild.svg");
  EXPECT_TRUE(platform.file_contents.starts_with("<?xml"));
  // The same numbers as in the CSV test: 1 + 1 + 5 runs need at most 6 packs, and only 2 at most
  // 5, so half of the ten is first reached at 6.
  EXPECT_NE(platform.file_contents.find("Median 6"), std::string::npos);
  EXPECT_TRUE(run.output.starts_with("Ergebnis:\r\n"));
}

// The file is created before the runs: nothing of the report appears.
TEST(DistributionProgramTest, PictureFileThatCannotBeWritten) {
  FakePlatform platform;
  platform.file_error = io_code::kAccessDenied;
  const ProgramRun run =
      RunWith(platform, {u"--svg", u"C:\\x.svg", u"10", u"5", u"10"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error,
            "EInOutError: Die Datei C:\\x.svg kann nicht geschrieben werden: "
            "Dateizugriff verweigert\r\n");
}

TEST(DistributionProgramTest, HistogramFillsTheTerminalLessOneColumn) {
  FakePlatform platform;
  platform.output_type = DeviceType::kCharacter;
  platform.output_columns = 100;
  const ProgramRun run = RunWith(platform, {u"640", u"5", u"100"});
  size_t longest = 0;
  for (size_t at = 0, end;
       (end = run.output.find("\r\n", at)) != std::string::npos; at = end + 2) {
    // A block character takes three bytes in UTF-8 but one char16_t, so only the decoded line's
    // size equals its columns.
    const std::u16string line = DecodeUtf8(run.output.substr(at, end - at));
    // The full block marks the lines with bars; the report's other lines do not count.
    if (line.find(u'\u2588') != std::u16string::npos)
      longest = std::max(longest, line.size());
  }
  EXPECT_EQ(longest, 99u);
}

TEST(DistributionProgramTest, WaitsForEnterOnlyWhenTheConsoleClosesWithIt) {
  for (bool closes : {false, true}) {
    FakePlatform platform;
    platform.console_closes = closes;
    // Enter stands ready in both cases, and --version asks for no numbers, so read_calls shows
    // only whether the program waited at its end.
    platform.reads = {{"\n"}};
    RunWith(platform, {u"--version"});
    EXPECT_EQ(platform.read_calls, closes ? 1 : 0);
    EXPECT_TRUE(platform.Written().starts_with("sammelbilder-verteilung 1."));
  }
}

// With no number on the command line the main program's prompts ask.
TEST(DistributionProgramTest, AsksForTheNumbers) {
  FakePlatform platform;
  // All three answers arrive in one read, so the console has to keep the rest for the later
  // prompts. The input is not echoed, hence the prompts in one line.
  platform.reads = {{"10\n5\n10\n"}};
  const ProgramRun run = RunWith(platform, {u"--csv"});
  EXPECT_EQ(run.output,
            "Bilder pro Album: Bilder pro Packung: anzahl der Simulationen: "
            "Packungen;Läufe\n4;1\n5;1\n6;5\n7;1\n9;2\n");
}

}  // namespace
}  // namespace sammelbilder
