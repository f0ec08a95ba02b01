// The whole program, run as a user runs it, compared byte for byte.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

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

// Re-encodes the few non-ASCII letters of the program's texts from UTF-8
// into the code page that the target writes: UTF-8 on POSIX; on Windows
// the ANSI code page 1252 for files and pipes and the OEM code page (the
// same bytes in 437 and 850) for standard error.
std::string Encoded(std::string text, bool oem) {
  if (!TargetIsWindows()) return text;
  struct Letter {
    const char* utf8;
    const char* ansi;
    const char* oem;
  } letters[] = {{"\xC3\xBC", "\xFC", "\x81"}, {"\xC3\xB6", "\xF6", "\x94"}};
  for (const Letter& letter : letters) {
    for (size_t at; (at = text.find(letter.utf8)) != std::string::npos;)
      text.replace(at, 2, oem ? letter.oem : letter.ansi);
  }
  return text;
}

std::string Out(const std::string& text) { return Encoded(text, false); }

std::string Report(const std::string& min, const std::string& max,
                   const std::string& average) {
  return "Ergebnis:\r\n"
         "Minimale Anzahl an Packungen: " +
         min +
         "\r\n"
         "Maximale Anzahl an Packungen: " +
         max +
         "\r\n"
         "Durchschnitt: " +
         average + "\r\n";
}

const std::string kNoRunLines =
    "Ergebnis:\r\n"
    "Minimale Anzahl an Packungen: 2147483647\r\n"
    "Maximale Anzahl an Packungen: -2147483647\r\n";
const std::string kInvalidOp =
    "EInvalidOp: Ung\xC3\xBCltige Gleitkommaoperation\r\n";
const std::string kRangeError =
    "ERangeError: Fehler bei Bereichspr\xC3\xBC"
    "fung\r\n";
const std::string kArgumentError =
    "EArgumentError: Erwartet werden drei Zahlen: Bilder pro Album, Bilder "
    "pro Packung und Anzahl der Simulationen\r\n";
const std::string kPrompts =
    "Bilder pro Album: Bilder pro Packung: anzahl der Simulationen: ";

std::string ConvertError(const std::string& text) {
  return "EConvertError: ''" + text +
         "'' ist kein g\xC3\xBCltiger Integer-Wert\r\n";
}

// Byte-for-byte equality of long outputs, told by the first difference
// rather than by printing both.
testing::AssertionResult SameBytes(const std::string& actual,
                                   const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  size_t at = std::mismatch(actual.begin(), actual.end(), expected.begin(),
                            expected.end())
                  .first -
              actual.begin();
  return testing::AssertionFailure()
         << actual.size() << " bytes instead of " << expected.size()
         << ", first difference at byte " << at << ": \""
         << actual.substr(at, 40) << "\" instead of \""
         << expected.substr(at, 40) << "\"";
}

// The last-resort report with its code address masked.
std::string MaskedError(std::string error) {
  return std::regex_replace(error, std::regex(" bei [0-9A-F]{8}\\."),
                            " bei ########.");
}

std::string UnhandledReport(const std::string& class_name,
                            const std::string& message) {
  std::string module = TargetIsWindows() ? "sammelbilder.exe" : "sammelbilder";
  return Encoded("Exception " + class_name + " in Modul " + module +
                     " bei ########.\r\n" + message + ".\r\n\r\n",
                 true);
}

// The I/O codes that a missing descriptor or a vanished reader records.
// Under Wine a closed descriptor 0 or 1 is not missing: Wine reuses it for
// files of its own (the current directory, its server connection), which
// cannot be read (1) or written (6). A Linux pipe whose reader has gone
// gives 233 under Wine, where a Windows pipe gives 232. The Windows process
// tests start the program with truly missing handles.
std::string ClosedInputCode() { return TargetIsWindows() ? "1" : "6"; }
std::string ClosedOutputCode() { return TargetIsWindows() ? "6" : "105"; }
std::string ReaderGoneCode() { return TargetIsWindows() ? "233" : "232"; }

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
  std::string output;  // UTF-8; re-encoded for the target

  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class CommandLineCaseTest : public testing::TestWithParam<Case> {};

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
  Outcome outcome = testing_support::RunOnTerminal(
      {}, {{"Bilder pro Album: ", "10\r"},  // CR alone ends no line
           {"", "\n"},
           {"Bilder pro Packung: ", "5\n"},
           {"anzahl der Simulationen: ", "10\n"},
           {Report("4", "9", "6"), "\n"}});
  EXPECT_EQ(outcome.output, kPrompts + Report("4", "9", "6"));
  EXPECT_EQ(outcome.exit_code, 0);
}

TEST(EndToEndTest, RefusedMemoryGivesOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space";
#endif
  if (TargetIsWindows()) GTEST_SKIP() << "no address-space limit under Wine";
  Invocation invocation{{"536870909", "1", "1"}, "\n"};
  invocation.limits = "-v " + std::to_string(32 * 1024);
  Outcome outcome = RunProgram(invocation);
  EXPECT_EQ(outcome.output, "EOutOfMemory: Zu wenig Arbeitsspeicher\r\n");
  EXPECT_EQ(outcome.exit_code, 0);
}

TEST(EndToEndTest, FinalWaitReadsAFreshLineAfterAnError) {
  // The junk line is consumed before the error line, so the final wait
  // takes the next line and the program ends without reading further.
  Outcome outcome = RunProgram({{}, "junk\nwait\n"});
  EXPECT_EQ(outcome.output, Out("Bilder pro Album: EInOutError: "
                                "Ung\xC3\xBCltige numerische Eingabe\r\n"));
  EXPECT_EQ(outcome.exit_code, 0);
}

TEST(EndToEndTest, OutputToAFileIsTheSameBytes) {
  for (Input input : {Input::kFile, Input::kPipe}) {
    Outcome outcome = RunProgram({{}, "640\n5\n100\n", input, Output::kFile});
    EXPECT_EQ(outcome.output, Out(kPrompts + Report("595", "1542", "882")));
    EXPECT_EQ(outcome.exit_code, 0);
  }
}

TEST(EndToEndTest, MissingInputAtTheFinalWaitEscapesTheErrorScope) {
  Outcome outcome = RunProgram({{"10", "5", "10"}, "", Input::kClosed});
  EXPECT_EQ(outcome.output, Out(Report("4", "9", "6")));
  EXPECT_EQ(MaskedError(outcome.error),
            UnhandledReport("EInOutError", "E/A-Fehler " + ClosedInputCode()));
  EXPECT_EQ(outcome.exit_code, 1);
}

TEST(EndToEndTest, MissingInputAtAPromptIsReportedThenEscapes) {
  Outcome outcome = RunProgram({{}, "", Input::kClosed});
  EXPECT_EQ(outcome.output, Out("Bilder pro Album: EInOutError: E/A-Fehler " +
                                ClosedInputCode() + "\r\n"));
  EXPECT_EQ(MaskedError(outcome.error),
            UnhandledReport("EInOutError", "E/A-Fehler " + ClosedInputCode()));
  EXPECT_EQ(outcome.exit_code, 1);
}

TEST(EndToEndTest, MissingOutputIsReportedOnStandardError) {
  Outcome outcome =
      RunProgram({{"10", "5", "10"}, "\n", Input::kPipe, Output::kClosed});
  EXPECT_EQ(MaskedError(outcome.error),
            UnhandledReport("EInOutError", "E/A-Fehler " + ClosedOutputCode()));
  EXPECT_EQ(outcome.exit_code, 1);
}

TEST(EndToEndTest, LostOutputAtProcessEndIsNoSuccess) {
  Outcome full =
      RunProgram({{"10", "5", "10"}, "\n", Input::kPipe, Output::kFullDevice});
  EXPECT_EQ(MaskedError(full.error),
            UnhandledReport("EInOutError", "E/A-Fehler 112"));
  EXPECT_EQ(full.exit_code, 1);

  Outcome gone = RunProgram(
      {{"10", "5", "10"}, "\n", Input::kPipe, Output::kPipeClosedByReader});
  EXPECT_EQ(MaskedError(gone.error),
            UnhandledReport("EInOutError", "E/A-Fehler " + ReaderGoneCode()));
  EXPECT_EQ(gone.exit_code, 1);
}

TEST(EndToEndTest, ReaderGoneDuringTheReportGivesAnErrorLineThenEscapes) {
  // Prompts and report pass 128 bytes, so a device write fails during the
  // report; its error line is lost at process end as well.
  Outcome outcome = RunProgram(
      {{}, "640\n5\n100\n\n", Input::kPipe, Output::kPipeClosedByReader});
  EXPECT_EQ(MaskedError(outcome.error),
            UnhandledReport("EInOutError", "E/A-Fehler " + ReaderGoneCode()));
  EXPECT_EQ(outcome.exit_code, 1);
}

// The code offset that the last-resort report names.
std::string ReportedOffset(const std::string& error) {
  std::smatch match;
  if (!std::regex_search(error, match, std::regex(" bei ([0-9A-F]{8})\\.")))
    return "none";
  return match[1];
}

TEST(EndToEndTest, OutputLostAtProcessEndIsRaisedInsideTheProgram) {
  // Both errors are raised by the I/O check of the console, so they name
  // the same place in the program's own code.
  Outcome lost =
      RunProgram({{"10", "5", "10"}, "\n", Input::kPipe, Output::kFullDevice});
  Outcome at_final_wait = RunProgram({{"10", "5", "10"}, "", Input::kClosed});
  EXPECT_NE(ReportedOffset(lost.error), "none");
  EXPECT_EQ(ReportedOffset(lost.error), ReportedOffset(at_final_wait.error));
}

TEST(EndToEndTest, FileSizeLimitIsReportedNotFatal) {
  if (TargetIsWindows())
    GTEST_SKIP() << "Wine itself ends by the signal of the file size limit";
  // 512 bytes of the error line fit, the next piece does not: the error
  // line's own check raises 223 ("file too large") outside the error scope.
  std::string argument(1000, 'a');
  Invocation invocation{
      {argument, "5", "10"}, "\n", Input::kPipe, Output::kFile};
  invocation.limits = "-f 1";  // 512-byte blocks
  Outcome outcome = RunProgram(invocation);
  EXPECT_EQ(outcome.output, Out(ConvertError(argument)).substr(0, 512));
  EXPECT_EQ(MaskedError(outcome.error),
            UnhandledReport("EInOutError", "E/A-Fehler 223"));
  EXPECT_EQ(outcome.exit_code, 1);
}

// A copy of the program under test, as `file_name` in a new directory
// below `parent`, removed with it.
class ProgramCopy {
 public:
  ProgramCopy(const std::filesystem::path& parent, const std::string& file_name)
      : top_(parent / ("sammelbilder-copy-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(top_);
    path_ = top_ / file_name;
    std::filesystem::copy_file(testing_support::ProgramUnderTest(), path_);
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ~ProgramCopy() { std::filesystem::remove_all(top_); }

  // A directory chain below the copy's directory whose path is `length`
  // characters long, into which the copy then moves.
  void MoveDeeper(size_t length) {
    std::filesystem::path directory = path_.parent_path();
    while (directory.string().size() + 1 < length) {
      size_t room = length - directory.string().size() - 1;
      directory /= std::string(std::min<size_t>(room, 200), 'd');
      std::filesystem::create_directory(directory);
    }
    std::filesystem::path deeper = directory / path_.filename();
    std::filesystem::rename(path_, deeper);
    path_ = deeper;
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path top_;
  std::filesystem::path path_;
};

// The program's file is removed while it waits for Enter; output lost at
// process end is then reported, naming the program's file.
Outcome RunAndRemove(const ProgramCopy& copy) {
  Invocation invocation{
      {"10", "5", "10"}, "\n", Input::kPipe, Output::kPipeClosedByReader};
  invocation.program = copy.path().string();
  invocation.before_input = [&] { std::filesystem::remove(copy.path()); };
  return RunProgram(invocation);
}

TEST(EndToEndTest, RemovedProgramIsNamedByItsFile) {
  // Windows keeps a running program's file; Wine reads it only after its
  // launcher has started.
  if (TargetIsWindows()) GTEST_SKIP() << "no running program is removed";
  ProgramCopy copy(std::filesystem::temp_directory_path(), "sammelbilder");
  Outcome outcome = RunAndRemove(copy);
  EXPECT_EQ(MaskedError(outcome.error),
            UnhandledReport("EInOutError", "E/A-Fehler " + ReaderGoneCode()));
  EXPECT_EQ(outcome.exit_code, 1);
}

TEST(EndToEndTest, RemovedProgramInAPathNearPathMaxIsNamedByItsFile) {
  if (TargetIsWindows()) GTEST_SKIP() << "Windows paths are far shorter";
  // With the mark of its removal, the path is as long as the system lets
  // such a link be read.
  ProgramCopy copy(std::filesystem::temp_directory_path(), "sammelbilder");
  copy.MoveDeeper(PATH_MAX - 30);
  ASSERT_EQ(copy.path().string().size(), PATH_MAX - 30 + 13);
  Outcome outcome = RunAndRemove(copy);
  EXPECT_EQ(MaskedError(outcome.error),
            UnhandledReport("EInOutError", "E/A-Fehler 232"));
  EXPECT_EQ(outcome.exit_code, 1);
}

// Standard input and output left non-blocking by the launching process: a
// read or write that would block waits until the pipe is ready.
TEST(EndToEndTest, NonBlockingInputWaitsAtEachPrompt) {
  Invocation invocation{{}, "10\n5\n10\n\n"};
  invocation.nonblocking_pipes = true;
  invocation.input_byte_pause_ms = 5;  // the reads find the pipe empty
  Outcome outcome = RunProgram(invocation);
  EXPECT_EQ(outcome.output, kPrompts + Report("4", "9", "6"));
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exit_code, 0);
}

TEST(EndToEndTest, NonBlockingOutputLargerThanThePipeLosesNothing) {
  // A Windows command line holds at most 32767 characters.
  std::string argument(TargetIsWindows() ? 30000 : 100000, 'a');
  Invocation invocation{{argument, "5", "10"}, "\n"};
  invocation.nonblocking_pipes = true;
  invocation.output_pipe_size = 4096;
  invocation.output_read_delay_ms = 300;  // the pipe fills before it drains
  Outcome outcome = RunProgram(invocation);
  EXPECT_TRUE(SameBytes(outcome.output, Out(ConvertError(argument))));
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exit_code, 0);
}

// The Windows console, as Wine's console host presents it on a terminal:
// the console code page is the OEM one (850 under a German locale), the
// host echoes what is typed and shows the program's bytes decoded from
// the console code page, so a letter written in the wrong code page would
// show as another letter.

struct ConsoleCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<Exchange> dialogue;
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
  EXPECT_EQ(outcome.output, c.screen);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exit_code, 0);
}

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
