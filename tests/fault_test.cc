// The program under faults of its surroundings, run as a user runs it:
// handles that are non-blocking, slow, a directory or beyond a size limit,
// input and arguments at their extremes, a removed program file, and many
// programs at once. Each row is compared byte for byte.
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace sammelbilder
