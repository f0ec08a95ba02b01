// The whole program, run as a user runs it, compared byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "tests/expected_output.h"
#include "tests/program_runner.h"

namespace sammelbilder {
namespace {

using testing_support::Exchange;
using testing_support::Input;
using testing_support::Invocation;
using testing_support::Outcome;
using testing_support::Output;
using testing_support::RunProgram;
using testing_support::TargetIsWindows;

// One run of the program: its arguments, its standard input and the exact text expected on
// standard output. The name becomes part of the test's name, so it has to be unique within its
// suite and made of letters, digits or underscores.
struct Case {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
  std::string output;  // UTF-8; re-encoded for the target

  // googletest finds this by argument-dependent lookup and prints the name of a failing case
  // instead of the bytes of the struct.
  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class CommandLineCaseTest : public testing::TestWithParam<Case> {};

// Reports and handled errors look alike from outside: both go to standard output, leave standard
// error empty and end with exit code 0, so only the text tells them apart.
TEST_P(CommandLineCaseTest, PrintsExactlyAndWaitsForEnter) {
  const Case& c = GetParam();
  Outcome outcome = RunProgram({c.arguments, c.input});
  EXPECT_EQ(outcome.output, Out(c.output));
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exit_code, 0);
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// The four Half cases make two runs, so the total is the smallest count plus the largest: 2 + 3
// averages 2.5 and prints 2, 1 + 2 averages 1.5 and prints 2, 3 + 8 averages 5.5 and prints 6, 4 +
// 5 averages 4.5 and prints 4. Hexadecimal spells the numbers of Album10 in three notations. A
// negative run count divides 0 by that count and prints 0, while a count of 0 ends in the invalid
// operation.
INSTANTIATE_TEST_SUITE_P(
    Reports, CommandLineCaseTest,
    testing::Values(
        Case{"Album10", {"10", "5", "10"}, "\n", Report("4", "9", "6")},
        Case{"Album640",
             {"640", "5", "100"},
             "\n",
             Report("595", "1542", "882")},
        Case{"Album6", {"6", "1", "1000"}, "\n", Report("6", "45", "15")},
        Case{"Album1", {"1", "1", "1"}, "\n", Report("1", "1", "1")},
        Case{"HalfDown", {"3", "3", "2"}, "\n", Report("2", "3", "2")},
        Case{"HalfUp", {"2", "2", "2"}, "\n", Report("1", "2", "2")},
        Case{"HalfUpToSix", {"4", "2", "2"}, "\n", Report("3", "8", "6")},
        Case{"HalfDownToFour", {"5", "3", "2"}, "\n", Report("4", "5", "4")},
        Case{
            "PackAsLargeAsAlbum", {"3", "2", "5"}, "\n", Report("2", "5", "3")},
        Case{"Hexadecimal", {"$A", "0x5", "x0a"}, "\n", Report("4", "9", "6")},
        Case{"NoRuns",
             {"3", "2", "-5"},
             "\n",
             kNoRunLines + "Durchschnitt: 0\r\n"},
        Case{"ZeroRuns", {"3", "2", "0"}, "\n", kNoRunLines + kInvalidOp},
        Case{
            "EmptyAlbumEmptyPacks", {"0", "0", "3"}, "", Report("1", "1", "1")},
        Case{"EmptyAlbumNoRuns", {"0", "7", "0"}, "", kNoRunLines + kInvalidOp},
        Case{"EmptyPacksNoRuns",
             {"5", "0", "-1"},
             "",
             kNoRunLines + "Durchschnitt: 0\r\n"},
        Case{"LargestAlbumNoRuns",
             {"536870909", "1", "-1"},
             "",
             kNoRunLines + "Durchschnitt: 0\r\n"}),
    CaseName);

// 536870910 is one past the largest album, and a negative album fails even when no run is asked
// for. The argument cases fix which error wins: a bad second number is reported even when the
// count of arguments is wrong, but a fourth argument x gives the argument error and is not itself
// named. An empty argument counts as missing, not as a bad number.
INSTANTIATE_TEST_SUITE_P(
    Errors, CommandLineCaseTest,
    testing::Values(
        Case{"NegativeAlbum", {"-1", "1", "1"}, "\n", kRangeError},
        Case{"NegativeAlbumNoRuns", {"-1", "1", "0"}, "\n", kRangeError},
        Case{"AlbumTooLarge", {"536870910", "1", "1"}, "\n", kRangeError},
        Case{"EmptyAlbumWithDraws", {"0", "1", "1"}, "\n", kRangeError},
        Case{"EmptyPacks", {"5", "0", "1"}, "\n", kRangeError},
        Case{"NegativePacks", {"5", "-3", "2"}, "\n", kRangeError},
        Case{"NotANumber", {"abc", "5", "10"}, "\n", ConvertError("abc")},
        Case{
            "FirstInvalidWins", {"abc", "def", "x"}, "\n", ConvertError("abc")},
        Case{"ThirdInvalid", {"10", "5", "1e3"}, "\n", ConvertError("1e3")},
        Case{"TrailingBlank", {"10", "5", "42 "}, "\n", ConvertError("42 ")},
        Case{"Percent", {"50%", "5", "1"}, "\n", ConvertError("50%")},
        Case{"Umlaut",
             {"f\xC3\xBCnf", "5", "1"},
             "\n",
             ConvertError("f\xC3\xBCnf")},
        Case{"TwoArguments", {"10", "5"}, "\n", kArgumentError},
        Case{"FourArguments", {"10", "5", "10", "x"}, "\n", kArgumentError},
        Case{"TwoArgumentsSecondInvalid", {"10", "x"}, "\n", ConvertError("x")},
        Case{"FourArgumentsSecondInvalid",
             {"1", "y", "1", "1"},
             "\n",
             ConvertError("y")},
        Case{"EmptyArgumentIsNone", {"", "5", "7"}, "\n", kArgumentError}),
    CaseName);

// Blank lines before a number are skipped and the rest of its line is dropped, so "5 99" gives 5.
// Input that ends before the run count acts like a count of 0. A bare CR ends a number but not its
// line, so in CarriageReturnsOnly the 5 and the second 10 are dropped with the first line.
// LongTokenIsCut loses its final 5: an album of 0 with empty packs takes one pack per run, where
// an album of 5 would raise the range error.
INSTANTIATE_TEST_SUITE_P(
    Prompts, CommandLineCaseTest,
    testing::Values(
        Case{"Typed",
             {},
             "10\r\n5\r\n10\r\n\r\n",
             kPrompts + Report("4", "9", "6")},
        Case{"SingleArgumentIgnored",
             {"99"},
             "10\n5\n10\n\n",
             kPrompts + Report("4", "9", "6")},
        Case{"BlankLinesAndRest",
             {},
             "\n  \n  10  \n5 99\n\t10 x\n\n",
             kPrompts + Report("4", "9", "6")},
        Case{"Letters",
             {},
             "abc\n\n",
             "Bilder pro Album: EInOutError: Ung\xC3\xBCltige numerische "
             "Eingabe\r\n"},
        Case{"SecondInvalid",
             {},
             "10\n12abc 5\n",
             "Bilder pro Album: Bilder pro Packung: EInOutError: "
             "Ung\xC3\xBCltige numerische Eingabe\r\n"},
        Case{"EndOfInput", {}, "", kPrompts + kNoRunLines + kInvalidOp},
        Case{
            "EndsBeforeRuns", {}, "10\n5", kPrompts + kNoRunLines + kInvalidOp},
        Case{"CarriageReturnsOnly",
             {},
             "10\r5\r10\r",
             kPrompts + kNoRunLines + kInvalidOp},
        Case{"EndOfInputByte",
             {},
             "3\x1A\r\n2\n6\n",
             kPrompts + Report("2", "5", "3")},
        Case{"LongTokenIsCut",
             {},
             std::string(32, '0') + "5\n0\n3\n",
             kPrompts + Report("1", "1", "1")}),
    CaseName);

TEST(EndToEndTest, TerminalShowsEachPromptBeforeTheReadAndEachLineAtOnce) {
  if (TargetIsWindows()) GTEST_SKIP() << "the console has its own test";
  // Each pair is the text to be shown and then the keys typed in answer, so a prompt or report
  // held back in a buffer could not pass. The last Enter answers the final wait, after the whole
  // report.
  Outcome outcome = testing_support::RunOnTerminal(
      {}, {{"Bilder pro Album: ", "10\r"},  // CR alone ends no line
           {"", "\n"},
           {"Bilder pro Packung: ", "5\n"},
           {"anzahl der Simulationen: ", "10\n"},
           {Report("4", "9", "6"), "\n"}});
  // What is typed is not part of the expected output here, unlike on the Windows console further
  // down.
  EXPECT_EQ(outcome.output, kPrompts + Report("4", "9", "6"));
  EXPECT_EQ(outcome.exit_code, 0);
}

TEST(EndToEndTest, RefusedMemoryGivesOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space";
#endif
  if (TargetIsWindows()) GTEST_SKIP() << "no address-space limit under Wine";
  // The largest album passes the range check, so the program gets as far as asking for the memory.
  Invocation invocation{{"536870909", "1", "1"}, "\n"};
  // The limit is in KiB, thus 32 MiB, while marks of a single bit per picture would already take
  // 536870909 / 8 bytes, about 64 MiB.
  invocation.limits = "-v " + std::to_string(32 * 1024);
  Outcome outcome = RunProgram(invocation);
  EXPECT_EQ(outcome.output, "EOutOfMemory: Zu wenig Arbeitsspeicher\r\n");
  EXPECT_EQ(outcome.exit_code, 0);
}

TEST(EndToEndTest, FinalWaitReadsAFreshLineAfterAnError) {
  // The junk line is consumed before the error line, so the final wait
  // takes the next line and the program ends without reading further.
  Outcome outcome = RunProgram({{}, "junk\nwait\n"});
  // One prompt only: the error ends the dialogue at the first value.
  EXPECT_EQ(outcome.output, Out("Bilder pro Album: EInOutError: "
                                "Ung\xC3\xBCltige numerische Eingabe\r\n"));
  EXPECT_EQ(outcome.exit_code, 0);
}

TEST(EndToEndTest, OutputToAFileIsTheSameBytes) {
  for (Input input : {Input::kFile, Input::kPipe}) {
    // The input stops after the three numbers, so the final wait meets the end of input, which is
    // no error, unlike the closed input in the cases below.
    Outcome outcome = RunProgram({{}, "640\n5\n100\n", input, Output::kFile});
    EXPECT_EQ(outcome.output, Out(kPrompts + Report("595", "1542", "882")));
    EXPECT_EQ(outcome.exit_code, 0);
  }
}

// An I/O error that escapes the program's error scope: the last-resort
// report on standard error names the error's code, and the exit code is 1.
struct UnhandledCase {
  const char* name;
  Invocation invocation;
  std::string output;  // UTF-8; nothing reaches a closed, full or lost output
  std::string code;    // the I/O code reported

  friend void PrintTo(const UnhandledCase& c, std::ostream* out) {
    *out << c.name;
  }
};

class UnhandledIOErrorTest : public testing::TestWithParam<UnhandledCase> {};

// The failure shows in the code on standard error and in the exit code; standard output holds just
// what got out.
TEST_P(UnhandledIOErrorTest, IsReportedOnStandardErrorWithExitCodeOne) {
  const UnhandledCase& c = GetParam();
  Outcome outcome = RunProgram(c.invocation);
  EXPECT_EQ(outcome.output, Out(c.output));
  EXPECT_EQ(MaskedError(outcome.error),
            UnhandledReport("EInOutError", "E/A-Fehler " + c.code));
  EXPECT_EQ(outcome.exit_code, 1);
}

// At a prompt the failing read is handled and its code printed as an ordinary error line; the
// final wait then fails on the same input, and this second error escapes, so the code appears on
// both outputs. With three arguments the final wait is the first read, so the report is complete.
// The report for 10 5 10 has 94 bytes, below the 128 named further down, while the prompts (63)
// and the report for 640 5 100 (101) make 164.
INSTANTIATE_TEST_SUITE_P(
    EndToEnd, UnhandledIOErrorTest,
    testing::Values(
        // Standard input missing at the final wait, after the report, and at
        // a prompt, where the error line is written first.
        UnhandledCase{"MissingInputAtTheFinalWait",
                      {{"10", "5", "10"}, "", Input::kClosed},
                      Report("4", "9", "6"),
                      ClosedInputCode()},
        UnhandledCase{"MissingInputAtAPrompt",
                      {{}, "", Input::kClosed},
                      "Bilder pro Album: EInOutError: E/A-Fehler " +
                          ClosedInputCode() + "\r\n",
                      ClosedInputCode()},
        // Standard input a directory: every read fails (1, "incorrect
        // function", as Windows answers it), at a prompt and at the final
        // wait.
        UnhandledCase{"InputIsADirectoryAtAPrompt",
                      {{}, "", Input::kDirectory},
                      "Bilder pro Album: EInOutError: E/A-Fehler 1\r\n",
                      "1"},
        UnhandledCase{"InputIsADirectoryAtTheFinalWait",
                      {{"10", "5", "10"}, "", Input::kDirectory},
                      Report("4", "9", "6"),
                      "1"},
        UnhandledCase{"MissingOutput",
                      {{"10", "5", "10"}, "\n", Input::kPipe, Output::kClosed},
                      "",
                      ClosedOutputCode()},
        // Output lost at process end is no success.
        UnhandledCase{
            "FullDeviceAtProcessEnd",
            {{"10", "5", "10"}, "\n", Input::kPipe, Output::kFullDevice},
            "",
            "112"},
        UnhandledCase{"ReaderGoneAtProcessEnd",
                      {{"10", "5", "10"},
                       "\n",
                       Input::kPipe,
                       Output::kPipeClosedByReader},
                      "",
                      ReaderGoneCode()},
        // Prompts and report pass 128 bytes, so a device write fails during
        // the report; its error line is lost at process end as well.
        UnhandledCase{
            "ReaderGoneDuringTheReport",
            {{}, "640\n5\n100\n\n", Input::kPipe, Output::kPipeClosedByReader},
            "",
            ReaderGoneCode()}),
    [](const testing::TestParamInfo<UnhandledCase>& info) {
      return info.param.name;
    });

// The Windows console, as Wine's console host presents it on a terminal:
// the console code page is the OEM one (850 under a German locale), the
// host echoes what is typed and shows the program's bytes decoded from
// the console code page, so a letter written in the wrong code page would
// show as another letter.

struct ConsoleCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<Exchange> dialogue;
  // The whole screen as UTF-8: prompts, the echo of what was typed and the program's lines, in the
  // order they appear.
  std::string screen;

  friend void PrintTo(const ConsoleCase& c, std::ostream* out) {
    *out << c.name;
  }
};

class WindowsConsoleTest : public testing::TestWithParam<ConsoleCase> {};

TEST_P(WindowsConsoleTest, ShowsEachPromptBeforeTheReadAndEachLineAtOnce) {
  if (!TargetIsWindows()) GTEST_SKIP() << "a terminal is no console";
  const ConsoleCase& c = GetParam();
  Outcome outcome = testing_support::RunOnTerminal(c.arguments, c.dialogue);
  // Compared without Out, since the host has already decoded the program's bytes.
  EXPECT_EQ(outcome.output, c.screen);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exit_code, 0);
}

// In Typed the first Enter gives an empty line that is skipped without a second prompt, and "5 99"
// is read as 5 though the echo shows both. The last Enter of each dialogue answers the final wait
// and adds nothing to the expected screen. ConvertError takes its umlaut through an argument and
// back to the screen; in Letters it comes from the program's own message.
INSTANTIATE_TEST_SUITE_P(
    Console, WindowsConsoleTest,
    testing::Values(
        ConsoleCase{"Typed",
                    {},
                    {{"Bilder pro Album: ", "\r"},
                     {"\r\n", "10\r"},
                     {"Bilder pro Packung: ", "5 99\r"},
                     {"anzahl der Simulationen: ", "10\r"},
                     {Report("4", "9", "6"), "\r"}},
                    "Bilder pro Album: \r\n10\r\nBilder pro Packung: 5 "
                    "99\r\nanzahl der Simulationen: 10\r\n" +
                        Report("4", "9", "6")},
        ConsoleCase{"Letters",
                    {},
                    {{"Bilder pro Album: ", "abc\r"}, {"Eingabe\r\n", "\r"}},
                    "Bilder pro Album: abc\r\nEInOutError: Ung\xC3\xBCltige "
                    "numerische Eingabe\r\n"},
        ConsoleCase{"ConvertError",
                    {"1", "f\xC3\xBCnf", "1"},
                    {{"Integer-Wert\r\n", "\r"}},
                    ConvertError("f\xC3\xBCnf")},
        ConsoleCase{"ZeroRuns",
                    {"3", "2", "0"},
                    {{"Gleitkommaoperation\r\n", "\r"}},
                    kNoRunLines + kInvalidOp}),
    [](const testing::TestParamInfo<ConsoleCase>& info) {
      return info.param.name;
    });

}  // namespace
}  // namespace sammelbilder
