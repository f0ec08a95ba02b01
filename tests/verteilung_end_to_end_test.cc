// sammelbilder-verteilung run as a user runs it, beside sammelbilder: the
// same four report lines, its own lines, exit codes and terminal width.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "tests/expected_output.h"
#include "tests/program_runner.h"

namespace sammelbilder {
namespace {

using testing_support::Invocation;
using testing_support::Outcome;
using testing_support::RunOnTerminal;
using testing_support::RunProgram;

// Without it the main program would run instead, and wait for Enter.
std::string DistributionProgram() {
  const char* path = std::getenv("SAMMELBILDER_VERTEILUNG_PROGRAM");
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

std::string FirstLines(const std::string& text, int count) {
  size_t end = 0;
  for (int i = 0; i < count && end != std::string::npos; ++i) {
    end = text.find("\r\n", end);
    if (end != std::string::npos) end += 2;
  }
  return end == std::string::npos ? text : text.substr(0, end);
}

// The report lines are the main program's, byte for byte; what the main
// program reports as an error line on standard output, this one writes on
// standard error with exit code 1.
TEST(DistributionEndToEndTest, TheMainProgramsReportLines) {
  const std::vector<std::vector<std::string>> inputs = {
      {"640", "5", "100"},  {"10", "5", "10"}, {"2", "1", "1000"},
      {"1", "5", "7"},      {"0", "0", "3"},   {"3", "2", "-5"},
      {"$A", "0x5", "x0a"}, {"3", "2", "0"},   {"-1", "5", "1"},
      {"0", "1", "1"},      {"5", "0", "1"},   {"536870910", "1", "1"},
      {"abc", "1", "1"},    {"10", "5", "1e3"}};
  for (const auto& arguments : inputs) {
    const Outcome main = RunProgram({arguments, "\n"});
    const Outcome distribution = RunDistribution(arguments);
    // The error line, if any, follows the lines of the report: a class
    // name such as ERangeError (never "Ergebnis:").
    size_t at = 0;
    while (at < main.output.size() &&
           !(main.output[at] == 'E' && std::isupper(main.output[at + 1])))
      at = main.output.find("\r\n", at) + 2;
    const bool error = at < main.output.size();
    const std::string report = error ? main.output.substr(0, at) : main.output;
    const std::string error_line = error ? main.output.substr(at) : "";
    EXPECT_EQ(FirstLines(distribution.output, 4), report) << arguments[0];
    EXPECT_EQ(distribution.error, error_line) << arguments[0];
    EXPECT_EQ(distribution.exit_code, error ? 1 : 0) << arguments[0];
  }
}

TEST(DistributionEndToEndTest, StatisticsAfterTheReport) {
  const Outcome outcome = RunDistribution({"640", "5", "100"});
  EXPECT_EQ(outcome.exit_code, 0);
  for (const char* line :
       {"Mittelwert: 882,1 (Standardfehler 16,12)\r\n",
        "Standardabweichung: 161,2\r\n", "Median: 846\r\n",
        "90 % der L\xC3\xA4ufe: h\xC3\xB6"
        "chstens 1127 Packungen\r\n",
        "Erwartungswert bei unabh\xC3\xA4ngigen Ziehungen: 901,45 "
        "(Standardabweichung 163,54)\r\n"})
    EXPECT_NE(outcome.output.find(Out(line)), std::string::npos) << line;
}

TEST(DistributionEndToEndTest, UsageHelpAndVersion) {
  Outcome outcome = RunDistribution({"--bunt", "1", "2", "3"});
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.error,
            "sammelbilder-verteilung: unbekannte Option --bunt (Hilfe: "
            "sammelbilder-verteilung --help)\r\n");
  outcome = RunDistribution({"640", "5"});
  EXPECT_EQ(outcome.exit_code, 2);
  outcome = RunDistribution({"--help"});
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_TRUE(outcome.output.starts_with("Aufruf: sammelbilder-verteilung "));
  outcome = RunDistribution({"--version"});
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_TRUE(outcome.output.starts_with("sammelbilder-verteilung 1."));
}

size_t CharactersOf(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char byte : utf8) count += (byte & 0xC0) != 0x80;
  return count;
}

// On a terminal the histogram fills its width less one column, with block
// characters; elsewhere it is 60 columns wide.
TEST(DistributionEndToEndTest, HistogramFillsTheTerminal) {
  if (TargetIsWindows()) GTEST_SKIP() << "the console has no pseudo-terminal";
  for (unsigned short columns : {80, 120}) {
    const Outcome shown = RunOnTerminal({"640", "5", "1000"}, {}, false,
                                        {columns, DistributionProgram(), true});
    EXPECT_EQ(shown.exit_code, 0);
    size_t widest = 0, bars = 0;
    for (size_t at = 0, end;
         (end = shown.output.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
      const std::string line = shown.output.substr(at, end - at);
      widest = std::max(widest, CharactersOf(line));
      if (line.find("\xE2\x96\x88") != std::string::npos) ++bars;
    }
    EXPECT_EQ(widest, columns - 1u) << columns;
    EXPECT_GE(bars, 20u) << columns;
  }
  const Outcome piped = RunDistribution({"640", "5", "1000"});
  size_t widest = 0;
  for (size_t at = 0, end;
       (end = piped.output.find("\r\n", at)) != std::string::npos;
       at = end + 2) {
    const std::string line = piped.output.substr(at, end - at);
    if (line.find_first_of("#\xE2") != std::string::npos &&
        line.find('%') != std::string::npos)
      widest = std::max(widest, CharactersOf(line));
  }
  EXPECT_EQ(widest, 60u);
}

}  // namespace
}  // namespace sammelbilder
