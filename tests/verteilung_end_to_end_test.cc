// sammelbilder-verteilung run as a user runs it, beside sammelbilder: the
// same four report lines, its own lines, exit codes and terminal width.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "tests/expected_output.h"
#include "tests/program_runner.h"
#include "tests/terminal_screen.h"

namespace sammelbilder {
namespace {

using testing_support::Invocation;
using testing_support::Outcome;
using testing_support::RunOnTerminal;
using testing_support::RunProgram;
using testing_support::ScreenLines;

// Without it the main program would run instead, and wait for Enter.
std::string DistributionProgram() {
  const char* path = std::getenv("SAMMELBILDER_VERTEILUNG_PROGRAM");
  // ADD_FAILURE marks the test as failed but does not leave the function, so a path must still be
  // returned. An empty value counts as unset.
  if (path == nullptr || *path == '\0') {
    ADD_FAILURE() << "SAMMELBILDER_VERTEILUNG_PROGRAM names no program";
    return "/nonexistent/sammelbilder-verteilung";
  }
  return path;
}

Outcome RunDistribution(const std::vector<std::string>& arguments) {
  Invocation invocation;
  invocation.arguments = arguments;
  invocation.program = DistributionProgram();
  return RunProgram(invocation);
}

// The first `count` lines with their line ends, or the whole text when it has fewer: for
// "a\r\nb\r\nc" and 2, `end` goes from 0 to 3 to 6, which gives "a\r\nb\r\n".
std::string FirstLines(const std::string& text, int count) {
  size_t end = 0;
  for (int i = 0; i < count && end != std::string::npos; ++i) {
    end = text.find("\r\n", end);
    // Adding 2 to npos would wrap round to 1, which the loop and the return would take for a
    // position in the text.
    if (end != std::string::npos) end += 2;
  }
  return end == std::string::npos ? text : text.substr(0, end);
}

// The report lines are the main program's, byte for byte, for every input
// the program takes.
TEST(DistributionEndToEndTest, TheMainProgramsReportLines) {
  // The last row writes its numbers with the prefixes $, 0x and x, which both programs must read
  // alike.
  const std::vector<std::vector<std::string>> inputs = {{"640", "5", "100"},
                                                        {"10", "5", "10"},
                                                        {"2", "1", "1000"},
                                                        {"1", "5", "7"},
                                                        {"$A", "0x5", "x0a"}};
  for (const auto& arguments : inputs) {
    const Outcome main = RunProgram({arguments, "\n"});
    const Outcome distribution = RunDistribution(arguments);
    // The main program's whole output is compared, so it must consist of exactly these four lines.
    EXPECT_EQ(FirstLines(distribution.output, 4), main.output) << arguments[0];
    EXPECT_EQ(distribution.error, "") << arguments[0];
    EXPECT_EQ(distribution.exit_code, 0) << arguments[0];
  }
}

TEST(DistributionEndToEndTest, StatisticsAfterTheReport) {
  const Outcome outcome = RunDistribution({"640", "5", "100"});
  EXPECT_EQ(outcome.exit_code, 0);
  // The figures hold only while the same arguments lead to the same draws. They also fit together:
  // the standard error is 161,2 / sqrt(100) = 16,12, and 882,1 is reported as 882. Each entry is
  // searched for on its own, so only the first, which spans two lines, fixes an order.
  for (const char* line :
       {"Durchschnitt: 882\r\nMittelwert, ungerundet: 882,1 (Standardfehler "
        "16,12)\r\n",
        "Standardabweichung: 161,2\r\n", "Median: 846\r\n",
        "90 % der L\xC3\xA4ufe: h\xC3\xB6"
        "chstens 1127 Packungen\r\n",
        "99 % der L\xC3\xA4ufe: h\xC3\xB6"
        "chstens 1377 Packungen\r\n",
        "Erwartungswert bei unabh\xC3\xA4ngigen Ziehungen: 901,45 "
        "(Standardabweichung 163,54)\r\n"})
    EXPECT_NE(outcome.output.find(Out(line)), std::string::npos) << line;
  // Three runs are too few for the 99 % line. The expected value does not depend on the runs, so
  // its deviation stays 163,54, and as the output ends there, no histogram follows.
  const Outcome few = RunDistribution({"640", "5", "3", "--ohne-histogramm"});
  EXPECT_NE(few.output.find(Out("99 % der L\xC3\xA4ufe: (zu wenige "
                                "L\xC3\xA4ufe)\r\n")),
            std::string::npos);
  EXPECT_TRUE(few.output.ends_with(Out("(Standardabweichung 163,54)\r\n")));
}

// Bad numbers: one line on standard error, exit code 2, no report.
TEST(DistributionEndToEndTest, BadArgumentsAreNamed) {
  // A hex escape in a literal takes in every hex digit after it, so the literals are split before
  // "0" and "abc"; "-100" needs no split, since a minus sign ends the escape.
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"640", "0", "10"},
       "PACKUNG muss eine ganze Zahl von 1 bis 2147483647 sein, nicht "
       "\xE2\x80\x9E"
       "0\xE2\x80\x9C"},
      {{"abc", "5", "1"},
       "ALBUM muss eine ganze Zahl von 1 bis 536870909 sein, nicht "
       "\xE2\x80\x9E"
       "abc\xE2\x80\x9C"},
      {{"640", "5", "-100"},
       "L\xC3\x84UFE muss eine ganze Zahl von 1 bis 2147483647 sein, nicht "
       "\xE2\x80\x9E-100\xE2\x80\x9C"},
      {{"--bunt", "1", "2", "3"},
       "unbekannte Option --bunt (Hilfe: sammelbilder-verteilung --help)"},
      {{"640", "5"},
       "erwartet werden drei Zahlen: ALBUM, PACKUNG und L\xC3\x84UFE (Hilfe: "
       "sammelbilder-verteilung --help)"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunDistribution(c.arguments);
    EXPECT_EQ(outcome.exit_code, 2) << c.arguments[0];
    EXPECT_EQ(outcome.output, "");
    // Compared in full, so a second message or a usage text after the line would fail.
    EXPECT_EQ(outcome.error,
              Out("sammelbilder-verteilung: " + c.error + "\r\n"));
  }
}

TEST(DistributionEndToEndTest, HelpAndVersion) {
  for (const char* help : {"--help", "-h"}) {
    const Outcome outcome = RunDistribution({help});
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_TRUE(outcome.output.starts_with("Aufruf: sammelbilder-verteilung "));
    EXPECT_TRUE(outcome.output.ends_with(
        "  sammelbilder-verteilung --svg=album.svg --csv=album.csv 640 5 "
        "100000\r\n"));
  }
  const Outcome outcome = RunDistribution({"--version"});
  EXPECT_EQ(outcome.exit_code, 0);
  // Only the major version is fixed.
  EXPECT_TRUE(outcome.output.starts_with("sammelbilder-verteilung 1."));
}

// The numbers through the prompts: standard output holds the table alone.
TEST(DistributionEndToEndTest, PromptsKeepOutOfTheData) {
  Invocation invocation;
  invocation.arguments = {"--csv"};
  invocation.input = "640\n5\n100\n";
  invocation.program = DistributionProgram();
  const Outcome outcome = RunProgram(invocation);
  EXPECT_EQ(outcome.exit_code, 0);
  // A prompt written to standard output would stand before the table's header and fail this.
  EXPECT_TRUE(outcome.output.starts_with(
      Out("Packungen;L\xC3\xA4ufe;Anteil;kumuliert")))
      << outcome.output.substr(0, 80);
  EXPECT_NE(outcome.error.find("Bilder pro Album: "), std::string::npos);
}

// A reader that stops early: no message, the end of a program whose pipe
// closed.
TEST(DistributionEndToEndTest, ReaderGoneEndsQuietly) {
  Invocation invocation;
  invocation.arguments = {"640", "5", "1000"};
  invocation.output_kind = testing_support::Output::kPipeClosedByReader;
  invocation.program = DistributionProgram();
  const Outcome outcome = RunProgram(invocation);
  EXPECT_EQ(outcome.error, "");
  // Windows has no SIGPIPE to end the process, so there the closed pipe shows in the exit code.
  if (TargetIsWindows()) {
    EXPECT_EQ(outcome.exit_code, 1);
  } else {
    EXPECT_EQ(outcome.signal, 13);  // SIGPIPE, as `seq 1000000 | head -1`
  }
}

// Counts the bytes that are not continuation bytes (10xxxxxx): of the two bytes of "\xC3\xB6" only
// the first counts, which makes one character.
size_t CharactersOf(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char byte : utf8) count += (byte & 0xC0) != 0x80;
  return count;
}

// On a terminal the whole output fits its height and the histogram fills
// its width less one column, with block characters; elsewhere it is 60
// columns wide.
TEST(DistributionEndToEndTest, HistogramFitsTheTerminal) {
  if (TargetIsWindows()) GTEST_SKIP() << "the console has no pseudo-terminal";
  const struct {
    unsigned short rows, columns;
  } shapes[] = {{24, 80}, {40, 30}, {50, 120}};
  for (const auto& shape : shapes) {
    const Outcome shown =
        RunOnTerminal({"640", "5", "100000"}, {}, false,
                      {shape.columns, DistributionProgram(), true, shape.rows});
    EXPECT_EQ(shown.exit_code, 0);
    // This screen has no width, so a line too long for the terminal stays one entry here, and its
    // wrapping is worked out below: at 80 columns 80 characters take one row, 81 take two, and an
    // empty line still takes one.
    const std::vector<std::string> screen = ScreenLines(shown.output);
    size_t widest = 0, bars = 0, rows = 0;
    for (const std::string& line : screen) {
      // A line wider than the terminal takes more than one of its rows.
      rows += std::max<size_t>(
          1, (CharactersOf(line) + shape.columns - 1) / shape.columns);
      // Both bytes are needed to tell a bar's block characters, as \xE2 alone also begins other
      // characters, such as the quotation marks in the error lines.
      if (line.find("\xE2\x96") == std::string::npos) continue;
      widest = std::max(widest, CharactersOf(line));
      ++bars;
    }
    // The last line is the one the shell's prompt takes.
    EXPECT_LE(rows, shape.rows + 0u) << shape.rows;
    // The output ends with a line feed, and the empty row after it is already counted in `rows`.
    EXPECT_EQ(screen.back(), "");
    EXPECT_EQ(screen[0], "Ergebnis:");
    EXPECT_EQ(widest, shape.columns - 1u) << shape.columns;
    // Keeps the histogram from meeting the height limit by shrinking to almost nothing.
    EXPECT_GE(bars, 5u) << shape.rows;
  }
  const Outcome piped = RunDistribution({"640", "5", "1000"});
  size_t widest = 0;
  for (size_t at = 0, end;
       (end = piped.output.find("\r\n", at)) != std::string::npos;
       at = end + 2) {
    const std::string line = piped.output.substr(at, end - at);
    // A histogram line has both a bar, of # or block characters, and a percentage. The "90 % der
    // L\xC3\xA4ufe" line has no bar and is passed over.
    if (line.find_first_of("#\xE2") != std::string::npos &&
        line.find('%') != std::string::npos)
      widest = std::max(widest, CharactersOf(line));
  }
  EXPECT_EQ(widest, 60u);
}

}  // namespace
}  // namespace sammelbilder
