// The program under faults of its surroundings, run as a user runs it:
// handles that are non-blocking, slow or beyond a size limit, input and
// arguments at their extremes, a removed program file, and many programs at
// once. Each row is compared byte for byte.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <latch>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/expected_output.h"
#include "tests/program_runner.h"

namespace sammelbilder {
namespace {

using testing_support::Input;
using testing_support::Invocation;
using testing_support::Outcome;
using testing_support::Output;
using testing_support::RunProgram;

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

// A writer that delivers one byte at a time, on a blocking and on a
// non-blocking pipe: every read returns a single byte.
struct SlowInput {
  const char* name;
  std::string input;
  std::string output;  // UTF-8; re-encoded for the target

  friend void PrintTo(const SlowInput& c, std::ostream* out) { *out << c.name; }
};

class SlowWriterTest
    : public testing::TestWithParam<std::tuple<SlowInput, bool>> {};

TEST_P(SlowWriterTest, GivesTheSameBytesAsOneWrite) {
  const auto& [c, nonblocking] = GetParam();
  Invocation invocation{{}, c.input};
  invocation.input_byte_pause_ms = 2;
  invocation.nonblocking_pipes = nonblocking;
  Outcome outcome = RunProgram(invocation);
  EXPECT_EQ(outcome.output, Out(c.output));
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    FaultMatrix, SlowWriterTest,
    testing::Combine(
        testing::Values(SlowInput{"Typed", "  10 \r\n\r\n5 99\r\n\t10\r\n\r\n",
                                  kPrompts + Report("4", "9", "6")},
                        SlowInput{
                            "Letters", "12abc\r\n\r\n",
                            "Bilder pro Album: EInOutError: Ung\xC3\xBCltige "
                            "numerische Eingabe\r\n"},
                        SlowInput{"EndOfInputByte", "3\x1A\r\n2\n6\n",
                                  kPrompts + Report("2", "5", "3")},
                        SlowInput{"NoLineEndAtTheEnd", "10\n5\n10",
                                  kPrompts + Report("4", "9", "6")}),
        testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "NonBlocking" : "Blocking");
    });

// Whether the program's address space can be limited to 32 MiB: not under
// Wine, which needs more to start at all, nor under a sanitizer, whose
// shadow memory needs more.
bool AddressSpaceCanBeLimited() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;
#endif
  return !TargetIsWindows();
}

// A million blank lines before the answers are passed over piece by piece.
// Where the address space can be limited to 32 MiB, each line holds 31
// blanks, so that the input alone would fill that space.
TEST(FaultMatrixTest, AMillionBlankLinesBeforeTheAnswers) {
  bool bounded = AddressSpaceCanBeLimited();
  std::string line = bounded ? std::string(31, ' ') + "\n" : "\n";
  std::string input;
  input.reserve(line.size() * 1000000 + 16);
  for (int i = 0; i < 1000000; ++i) input += line;
  input += "10\n5\n10\n\n";
  Invocation invocation{{}, input};
  if (bounded) invocation.limits = "-v " + std::to_string(32 * 1024);
  Outcome outcome = RunProgram(invocation);
  EXPECT_EQ(outcome.output, Out(kPrompts + Report("4", "9", "6")));
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exit_code, 0);
}

// The longest argument that the system passes: 128 KiB less the final zero
// on Linux; a Windows command line holds at most 32767 characters in all.
size_t LongestArgument(int arguments) {
  return TargetIsWindows() ? 30000 / arguments : 128 * 1024 - 1;
}

TEST(FaultMatrixTest, LongestArguments) {
  std::string letters(LongestArgument(1), 'a');
  Outcome invalid = RunProgram({{letters, "5", "10"}, "\n"});
  EXPECT_TRUE(SameBytes(invalid.output, Out(ConvertError(letters))));
  EXPECT_EQ(invalid.error, "");
  EXPECT_EQ(invalid.exit_code, 0);

  // Leading zeros in any number.
  auto padded = [](const std::string& digits) {
    return std::string(LongestArgument(3) - digits.size(), '0') + digits;
  };
  Outcome numbers =
      RunProgram({{padded("10"), padded("5"), padded("10")}, "\n"});
  EXPECT_EQ(numbers.output, Out(Report("4", "9", "6")));
  EXPECT_EQ(numbers.error, "");
  EXPECT_EQ(numbers.exit_code, 0);
}

// Every control character inside an argument. On Linux it stays in the
// argument, which is then no number. On Windows the program splits its
// command line itself, and every character up to 32 separates arguments;
// Wine builds that command line from its arguments and puts one that holds
// a blank or a tab in double quotes, so a tab stays inside.
TEST(FaultMatrixTest, EveryControlCharacterInAnArgument) {
  std::vector<char> controls = {127};
  for (char c = 1; c < 32; ++c) controls.push_back(c);
  for (char c : controls) {
    std::string argument = std::string("1") + c + "0";
    Outcome outcome = RunProgram({{argument, "5", "10"}, "\n"});
    bool split = TargetIsWindows() && c != '\t' && c != 127;
    EXPECT_EQ(outcome.output,
              Out(split ? kArgumentError : ConvertError(argument)))
        << "character " << int(c);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.exit_code, 0);
  }
}

// A small random invocation: numbers on the command line or typed at the
// prompts, now and then one that is no number.
Invocation RandomInvocation(std::mt19937& random) {
  auto below = [&](int bound) {
    return static_cast<int>(random() % static_cast<unsigned>(bound));
  };
  std::vector<std::string> numbers = {std::to_string(below(2000)),
                                      std::to_string(1 + below(8)),
                                      std::to_string(below(200))};
  if (below(8) == 0) numbers[below(3)] = "x" + std::to_string(below(100));
  if (below(2) == 0) return {numbers, "\n"};
  return {{}, numbers[0] + "\n" + numbers[1] + "\n" + numbers[2] + "\n\n"};
}

// 64 programs at a time on a machine that is busy with them: each gives
// exactly what it gives alone.
TEST(FaultMatrixTest, SixtyFourProgramsAtATimeEachAsAlone) {
  constexpr int kPrograms = 64;
  std::mt19937 random(20261218);
  std::vector<Invocation> invocations;
  std::vector<Outcome> alone;
  for (int i = 0; i < kPrograms; ++i) {
    invocations.push_back(RandomInvocation(random));
    alone.push_back(RunProgram(invocations.back()));
  }
  std::vector<Outcome> together(kPrograms);
  std::vector<std::thread> starters;
  std::latch start(kPrograms);
  for (int i = 0; i < kPrograms; ++i) {
    starters.emplace_back([&, i] {
      start.arrive_and_wait();
      together[i] = RunProgram(invocations[i]);
    });
  }
  for (std::thread& starter : starters) starter.join();
  for (int i = 0; i < kPrograms; ++i) {
    // Wine's own failure to start a program twice in a row is told apart
    // from a fault of the program.
    std::string which = "program " + std::to_string(i);
    if (testing_support::WineFailedToStart(alone[i]))
      which += ": Wine failed to start it alone, twice";
    if (testing_support::WineFailedToStart(together[i]))
      which += ": Wine failed to start it among the others, twice";
    EXPECT_FALSE(alone[i].output.empty()) << which;
    EXPECT_EQ(together[i].output, alone[i].output) << which;
    EXPECT_EQ(together[i].error, alone[i].error) << which;
    EXPECT_EQ(together[i].exit_code, alone[i].exit_code) << which;
  }
}

}  // namespace
}  // namespace sammelbilder
