/*
 * Runs the whole program against a FakePlatform and checks the exit code and what reached standard
 * output, standard error and files. A test first sets the fake's fields, such as queued input, a
 * write error or the terminal's width, and then calls RunWith, which returns once the program has
 * ended. Each run gets a platform of its own, so nothing written by one shows up in another.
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

// The platform stays with the caller, who can look at created_file, file_contents or read_calls
// afterwards.
ProgramRun RunWith(FakePlatform& platform,
                   std::vector<std::u16string> arguments) {
  platform.arguments = std::move(arguments);
  // The program asks the platform for its arguments, so argc and argv can stay empty here.
  const int exit_code = RunDistributionProgram(platform, 0, nullptr);
  return {exit_code, platform.Written(), platform.standard_error};
}

TEST(DistributionProgramTest, CsvTableWithEveryPackCount) {
  FakePlatform platform;
  const ProgramRun run = RunWith(platform, {u"--csv", u"10", u"5", u"10"});
  EXPECT_EQ(run.exit_code, 0);
  // The rows go from the smallest to the largest pack count that occurred, and 8 keeps its row
  // though no run ended there: its share is 0 and the cumulated share stays at 0,800000. The runs
  // add up to 10, so the 5 runs at 6 packs give 0,500000. The line end is the platform's for text
  // files, not the report's "\r\n".
  EXPECT_EQ(run.output,
            "Packungen;Läufe;Anteil;kumuliert\n4;1;0,100000;0,100000\n"
            "5;1;0,100000;0,200000\n6;5;0,500000;0,700000\n"
            "7;1;0,100000;0,800000\n8;0;0,000000;0,800000\n"
            "9;2;0,200000;1,000000\n");
  EXPECT_EQ(run.error, "");
}

// Every bad number is told in one line that names it, its range and what
// was given, with exit code 2 and nothing on standard output.
TEST(DistributionProgramTest, BadNumbersAndWrongUsage) {
  // `--vorhanden` is checked twice: against the largest album before the three numbers are read,
  // then against the album given. So -1 is refused with the upper limit 536870909, while 11 passes
  // the first check and is refused with the limit 10. The -1 and -100 among the three numbers must
  // reach the number rules and not be taken for unknown options.
  struct Case {
    std::vector<std::u16string> arguments;
    // Without the program's name in front and the line end, which the loop adds.
    std::string error;
  } cases[] = {
      {{u"--bunt"},
       "unbekannte Option --bunt (Hilfe: sammelbilder-verteilung --help)"},
      {{u"--vorhanden", u"11", u"10", u"5", u"10"},
       "K muss eine ganze Zahl von 0 bis 10 sein, nicht „11“"},
      {{u"--vorhanden=-1", u"10", u"5", u"10"},
       "K muss eine ganze Zahl von 0 bis 536870909 sein, nicht „-1“"},
      {{u"--klassen", u"0", u"10", u"5", u"10"},
       "N muss eine ganze Zahl von 1 bis 1000 sein, nicht „0“"},
      {{u"10", u"x", u"10"},
       "PACKUNG muss eine ganze Zahl von 1 bis 2147483647 sein, nicht „x“"},
      {{u"-1", u"5", u"10"},
       "ALBUM muss eine ganze Zahl von 1 bis 536870909 sein, nicht „-1“"},
      {{u"536870910", u"5", u"10"},
       "ALBUM muss eine ganze Zahl von 1 bis 536870909 sein, nicht "
       "„536870910“"},
      {{u"99999999999", u"5", u"10"},
       "ALBUM muss eine ganze Zahl von 1 bis 536870909 sein, nicht "
       "„99999999999“"},
      {{u"3", u"2", u"0"},
       "LÄUFE muss eine ganze Zahl von 1 bis 2147483647 sein, nicht „0“"},
      {{u"3", u"2", u"-100"},
       "LÄUFE muss eine ganze Zahl von 1 bis 2147483647 sein, nicht „-100“"},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    const ProgramRun run = RunWith(platform, c.arguments);
    EXPECT_EQ(run.exit_code, 2) << run.error;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.error, "sammelbilder-verteilung: " + c.error + "\r\n");
  }
  // Hexadecimal and signs as in the main program.
  FakePlatform platform;
  // $A and x0A both mean 10, so these are the numbers 10, 5 and 10.
  EXPECT_EQ(RunWith(platform, {u"$A", u"+5", u"x0A"}).exit_code, 0);
}

// A reader of standard output that went away ends the program quietly.
TEST(DistributionProgramTest, ReaderGoneEndsQuietly) {
  FakePlatform platform;
  platform.write_error = io_code::kNoData;
  const ProgramRun run = RunWith(platform, {u"640", u"5", u"10"});
  EXPECT_EQ(run.exit_code, 1);  // the platform's end for a closed pipe
  // Other write errors end with exit code 1 too, but with a line on standard error; the empty text
  // tells the two apart.
  EXPECT_EQ(run.error, "");
}

TEST(DistributionProgramTest, EveryPicturePresentNeedsNoPack) {
  FakePlatform platform;
  // With 10 - 10 = 0 pictures missing, every run ends at 0 packs, so the figures are zero whatever
  // is drawn.
  const ProgramRun run =
      RunWith(platform, {u"--vorhanden", u"10", u"10", u"5", u"3"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.output.starts_with(
      "Ergebnis:\r\nMinimale Anzahl an Packungen: 0\r\n"
      "Maximale Anzahl an Packungen: 0\r\nDurchschnitt: 0\r\n"
      "Mittelwert, ungerundet: 0,0 (Standardfehler 0,00)\r\n"))
      << run.output;
  EXPECT_NE(run.output.find("Erwartungswert bei unabhängigen Ziehungen: 0,00 "
                            "(Standardabweichung 0,00)\r\n"),
            std::string::npos);
}

TEST(DistributionProgramTest, PictureInAFileOrAloneOnStandardOutput) {
  FakePlatform platform;
  ProgramRun run =
      RunWith(platform, {u"--svg", u"bild.svg", u"10", u"5", u"10"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(platform.created_file, u"bild.svg");
  EXPECT_TRUE(platform.file_contents.starts_with("<?xml"));
  // The same numbers as in the CSV test: 2 of 10 runs are complete by 5 packs and 7 by 6, so half
  // of them is first covered at 6.
  EXPECT_NE(platform.file_contents.find("Median: 6"), std::string::npos);
  // A picture that goes to a file leaves the report on standard output.
  EXPECT_TRUE(run.output.starts_with("Ergebnis:\r\n"));
  FakePlatform alone;
  run = RunWith(alone, {u"--svg=-", u"--csv=t.csv", u"10", u"5", u"10"});
  EXPECT_EQ(run.exit_code, 0);
  // Start and end together show that no report line stands around the picture, while the table
  // still goes to its file.
  EXPECT_TRUE(run.output.starts_with("<?xml")) << run.output;
  EXPECT_TRUE(run.output.ends_with("</svg>\n"));
  EXPECT_TRUE(alone.file_contents.starts_with("Packungen;Läufe;Anteil;"));
}

// The file is created before the runs: nothing of the report appears.
TEST(DistributionProgramTest, PictureFileThatCannotBeWritten) {
  FakePlatform platform;
  platform.file_error = io_code::kAccessDenied;
  const ProgramRun run =
      RunWith(platform, {u"--svg", u"C:\\x.svg", u"10", u"5", u"10"});
  // Not 2: the usage was right, the file could not be written.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error,
            "sammelbilder-verteilung: Die Datei C:\\x.svg kann nicht "
            "geschrieben werden: Dateizugriff verweigert\r\n");
}

TEST(DistributionProgramTest, HistogramFillsTheTerminalLessOneColumn) {
  FakePlatform platform;
  platform.output_type = DeviceType::kCharacter;
  platform.output_columns = 100;
  const ProgramRun run = RunWith(platform, {u"640", u"5", u"100"});
  // Only lines with a full block count, so a long line of the report cannot pass for a bar. They
  // are decoded first because the block takes three bytes in UTF-8 but one column and one
  // char16_t.
  size_t longest = 0;
  for (size_t at = 0, end;
       (end = run.output.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::u16string line = DecodeUtf8(run.output.substr(at, end - at));
    if (line.find(u'\u2588') != std::u16string::npos)
      longest = std::max(longest, line.size());
  }
  EXPECT_EQ(longest, 99u);
}

TEST(DistributionProgramTest, WaitsForEnterOnlyWhenTheConsoleClosesWithIt) {
  for (bool closes : {false, true}) {
    FakePlatform platform;
    platform.console_closes = closes;
    // One Enter is ready in both cases; read_calls shows whether the program took it.
    platform.reads = {{"\n"}};
    RunWith(platform, {u"--version"});
    EXPECT_EQ(platform.read_calls, closes ? 1 : 0);
    EXPECT_TRUE(platform.Written().starts_with("sammelbilder-verteilung 1."));
  }
}

// With no number on the command line the prompts ask on standard error,
// again after a bad answer, so that standard output holds the data alone.
TEST(DistributionProgramTest, AsksOnStandardError) {
  FakePlatform platform;
  // 10 is the album; the blank line asks again without a message, 0 is out of range, 5 is the
  // pack; 1.000 is refused because of its dot, and 10 is the number of runs. The answers appear in
  // the expected text because this input is no terminal and the program echoes them.
  platform.reads = {{"10\n\n0\n5\n1.000\n10\n"}};
  ProgramRun run = RunWith(platform, {u"--csv"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.output.starts_with("Packungen;Läufe;Anteil;kumuliert\n"));
  EXPECT_EQ(run.error,
            "Bilder pro Album: 10\r\nBilder pro Packung: \r\n"
            "Bilder pro Packung: 0\r\n"
            "PACKUNG muss eine ganze Zahl von 1 bis 2147483647 sein, nicht "
            "„0“\r\nBilder pro Packung: 5\r\nAnzahl der Läufe: 1.000\r\n"
            "LÄUFE muss eine ganze Zahl von 1 bis 2147483647 sein, nicht "
            "„1.000“\r\nAnzahl der Läufe: 10\r\n");
  FakePlatform ended;
  // The input ends at the second prompt. The program ends that prompt's line itself, so that its
  // message starts on a new one.
  ended.reads = {{"640\n"}};
  run = RunWith(ended, {});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error,
            "Bilder pro Album: 640\r\nBilder pro Packung: \r\n"
            "sammelbilder-verteilung: die Eingabe endete vor der Zahl "
            "PACKUNG\r\n");
}

}  // namespace
}  // namespace sammelbilder
