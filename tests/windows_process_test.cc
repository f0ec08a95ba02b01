// Starts sammelbilder.exe the way Windows starts every program: with one
// command-line text, given here byte for byte to CreateProcessW, and with
// standard handles chosen by the caller, missing ones included. The program
// must sit beside this test's own file.
#include <gtest/gtest.h>
#include <windows.h>

#include <regex>
#include <string>
#include <utility>

namespace sammelbilder {
namespace {

std::wstring ProgramPath() {
  wchar_t own[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring path(own, length);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"sammelbilder.exe";
}

// What the caller gives the program as a standard handle. A message pipe
// is a named pipe in message mode, to which the input is written as one
// message.
enum class Handle { kPipe, kMessagePipe, kNull, kInvalid };

struct Outcome {
  std::string output;
  std::string error;
  DWORD exit_code = 0;
};

// A pipe whose one end is handed to the program.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;

  explicit Pipe(bool child_reads) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read, &write, &inherit, 0)) ADD_FAILURE() << "CreatePipe";
    SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
  }
  ~Pipe() {
    Close(read);
    Close(write);
  }
  // Replaces the pipe by a named pipe in message mode that the child reads.
  void MakeMessagePipe() {
    Close(read);
    Close(write);
    std::wstring name = L"\\\\.\\pipe\\sammelbilder-process-test-" +
                        std::to_wstring(GetCurrentProcessId());
    write =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND,
                         PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                         1, 4096, 4096, 0, nullptr);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    read = CreateFileW(name.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0,
                       &inherit, OPEN_EXISTING, 0, nullptr);
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (write == INVALID_HANDLE_VALUE || read == INVALID_HANDLE_VALUE ||
        !SetNamedPipeHandleState(read, &mode, nullptr, nullptr)) {
      ADD_FAILURE() << "message pipe: " << GetLastError();
    }
  }
  static void Close(HANDLE& handle) {
    if (handle != nullptr) CloseHandle(handle);
    handle = nullptr;
  }
};

std::string ReadAll(HANDLE handle) {
  std::string bytes;
  char chunk[4096];
  DWORD count = 0;
  while (ReadFile(handle, chunk, sizeof chunk, &count, nullptr) && count > 0)
    bytes.append(chunk, count);
  return bytes;
}

HANDLE Chosen(Handle kind, HANDLE pipe_end) {
  switch (kind) {
    case Handle::kPipe:
    case Handle::kMessagePipe:
      return pipe_end;
    case Handle::kNull:
      return nullptr;
    case Handle::kInvalid:
      return INVALID_HANDLE_VALUE;
  }
  return nullptr;
}

// The pipes' modes: PIPE_NOWAIT as some launchers leave them, with the
// input written and the output read only after a pause, so that the
// program meets an empty input pipe and a full output pipe.
enum class PipeMode { kWait, kNoWaitAndLate };

void SetNoWait(HANDLE end) {
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  if (!SetNamedPipeHandleState(end, &mode, nullptr, nullptr))
    ADD_FAILURE() << "PIPE_NOWAIT: " << GetLastError();
}

Outcome StartProgram(std::wstring command_line, const std::string& input,
                     Handle input_kind = Handle::kPipe,
                     Handle output_kind = Handle::kPipe,
                     PipeMode pipe_mode = PipeMode::kWait) {
  Pipe in(true), out(false), err(false);
  if (input_kind == Handle::kMessagePipe) in.MakeMessagePipe();
  const bool late = pipe_mode == PipeMode::kNoWaitAndLate;
  // The program's ends share their mode with ours: one pipe end object.
  if (late) {
    SetNoWait(in.read);
    SetNoWait(out.write);
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = Chosen(input_kind, in.read);
  startup.hStdOutput = Chosen(output_kind, out.write);
  startup.hStdError = err.write;
  PROCESS_INFORMATION process = {};
  Outcome outcome;
  if (!CreateProcessW(ProgramPath().c_str(), command_line.data(), nullptr,
                      nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
    return outcome;
  }
  // Only the program may hold the ends it uses, so that ours see the end.
  Pipe::Close(in.read);
  Pipe::Close(out.write);
  Pipe::Close(err.write);
  if (late) Sleep(200);
  DWORD written = 0;
  WriteFile(in.write, input.data(), static_cast<DWORD>(input.size()), &written,
            nullptr);
  Pipe::Close(in.write);
  if (late) Sleep(200);
  outcome.output = ReadAll(out.read);
  outcome.error = ReadAll(err.read);
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &outcome.exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return outcome;
}

// `text` as the program writes it to a pipe: in the ANSI code page.
std::string Ansi(const std::wstring& text) {
  int size =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                          nullptr, 0, nullptr, nullptr);
  std::string bytes(size, '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                      bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::string ConvertError(const std::wstring& argument) {
  return Ansi(L"EConvertError: ''" + argument +
              L"'' ist kein g\u00fcltiger Integer-Wert\r\n");
}

// A raw command line and a plainly written one that must act the same.
struct SameAs {
  const char* name;
  std::wstring raw;
  std::wstring plain;
};

class CommandLineTextTest : public testing::TestWithParam<SameAs> {};

TEST_P(CommandLineTextTest, ActsLikeThePlainCommandLine) {
  Outcome raw = StartProgram(GetParam().raw, "\r\n");
  Outcome plain = StartProgram(GetParam().plain, "\r\n");
  EXPECT_FALSE(plain.output.empty());
  EXPECT_EQ(raw.output, plain.output);
  EXPECT_EQ(raw.error, "");
  EXPECT_EQ(raw.exit_code, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Splitting, CommandLineTextTest,
    testing::Values(
        SameAs{"Tabs", L"sammelbilder.exe\t10\t5\t\t10", L"x 10 5 10"},
        SameAs{"RunsOfBlanks", L"sammelbilder.exe   10     5  10   ",
               L"x 10 5 10"},
        SameAs{"ControlCharacters", L"sammelbilder.exe 10\x01\x1f 5\r\n10",
               L"x 10 5 10"},
        SameAs{"QuotedProgramWithBlank", L"\"C:\\Some Dir\\a b.exe\" 10 5 10",
               L"x 10 5 10"},
        SameAs{"QuotesJoinWithinAnArgument", L"x 1\"0\" \"5\" 1\"\"0",
               L"x 10 5 10"},
        SameAs{"EmptyPairIsNoArgument", L"x \"\" 5 7", L"x 5 7"},
        SameAs{"EmptyPairsBeforeAndAfter", L"x \"\"\"\" 10 5 10 \"\"",
               L"x 10 5 10"},
        SameAs{"EmptyPairThenAFourthArgument", L"x 10 5 10 \"\" 1",
               L"x 10 5 10 1"},
        SameAs{"TrailingLoneQuote", L"x 10 5 10 \"", L"x 10 5 10"},
        SameAs{"LoneQuoteAfterBlanks", L"x 10 5 10   \"", L"x 10 5 10"}),
    [](const testing::TestParamInfo<SameAs>& info) { return info.param.name; });

// A quoted stretch keeps blanks, runs to the next quote or to the end, and
// has no escape character.
struct Quoted {
  const char* name;
  std::wstring raw;
  std::wstring argument;  // the argument that the error quotes
};

class QuotedArgumentTest : public testing::TestWithParam<Quoted> {};

TEST_P(QuotedArgumentTest, IsOneArgument) {
  Outcome outcome = StartProgram(GetParam().raw, "\r\n");
  EXPECT_EQ(outcome.output, ConvertError(GetParam().argument));
  EXPECT_EQ(outcome.exit_code, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Quoting, QuotedArgumentTest,
    testing::Values(
        Quoted{"BlankInside", L"x \"1 0\" 5 10", L"1 0"},
        Quoted{"TabInside", L"x a\"\t\"b 5 10", L"a\tb"},
        Quoted{"UnclosedRunsToTheEnd", L"x 5 \"10 5 10", L"10 5 10"},
        Quoted{"BackslashEscapesNothing", L"x 5 10\\\" 5 10", L"10\\ 5 10"},
        Quoted{"NonAscii", L"x f\u00fcnf 5 10", L"f\u00fcnf"}),
    [](const testing::TestParamInfo<Quoted>& info) { return info.param.name; });

// The last-resort report with its code address masked.
std::string Masked(const std::string& error) {
  return std::regex_replace(error, std::regex(" bei [0-9A-F]{8}\\."),
                            " bei ########.");
}

std::string UnhandledReport(const std::string& message) {
  return "Exception EInOutError in Modul sammelbilder.exe bei ########.\r\n" +
         message + ".\r\n\r\n";
}

TEST(MessagePipeTest, AMessageLongerThanOneReadLosesNothing) {
  std::string input = "10" + std::string(150, ' ') + "\r\n5\r\n10\r\n\r\n";
  Outcome outcome = StartProgram(L"x", input, Handle::kMessagePipe);
  EXPECT_EQ(outcome.output,
            "Bilder pro Album: Bilder pro Packung: anzahl der Simulationen: "
            "Ergebnis:\r\nMinimale Anzahl an Packungen: 4\r\n"
            "Maximale Anzahl an Packungen: 9\r\nDurchschnitt: 6\r\n");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exit_code, 0u);
}

// Typed answers that come late, and an error line far larger than the
// pipe, which fills it while nobody reads.
TEST(NoWaitPipeTest, LosesNothingAndWaitsAsOnBlockingPipes) {
  const std::wstring long_argument(30000, L'a');
  const std::pair<std::wstring, std::string> invocations[] = {
      {L"x", "10\r\n5\r\n10\r\n\r\n"},
      {L"x " + long_argument + L" 5 10", "\r\n"}};
  for (const auto& [command_line, input] : invocations) {
    Outcome blocking = StartProgram(command_line, input);
    Outcome nowait = StartProgram(command_line, input, Handle::kPipe,
                                  Handle::kPipe, PipeMode::kNoWaitAndLate);
    EXPECT_FALSE(blocking.output.empty());
    EXPECT_TRUE(nowait.output == blocking.output)
        << nowait.output.size() << " of " << blocking.output.size()
        << " bytes; error: " << nowait.error;
    EXPECT_EQ(nowait.error, "");
    EXPECT_EQ(nowait.exit_code, 0u);
  }
}

class MissingHandleTest : public testing::TestWithParam<Handle> {};

TEST_P(MissingHandleTest, InputAtTheFinalWaitEscapesTheErrorScope) {
  Outcome report = StartProgram(L"x 10 5 10", "\r\n");
  Outcome outcome = StartProgram(L"x 10 5 10", "", GetParam());
  EXPECT_EQ(outcome.output, report.output);
  EXPECT_EQ(Masked(outcome.error), UnhandledReport("E/A-Fehler 6"));
  EXPECT_EQ(outcome.exit_code, 1u);
}

TEST_P(MissingHandleTest, InputAtAPromptIsReportedThenEscapes) {
  Outcome outcome = StartProgram(L"x", "", GetParam());
  EXPECT_EQ(outcome.output, "Bilder pro Album: EInOutError: E/A-Fehler 6\r\n");
  EXPECT_EQ(Masked(outcome.error), UnhandledReport("E/A-Fehler 6"));
  EXPECT_EQ(outcome.exit_code, 1u);
}

TEST_P(MissingHandleTest, OutputCannotBeOpened) {
  Outcome outcome =
      StartProgram(L"x 10 5 10", "\r\n", Handle::kPipe, GetParam());
  EXPECT_EQ(Masked(outcome.error), UnhandledReport("E/A-Fehler 105"));
  EXPECT_EQ(outcome.exit_code, 1u);
}

INSTANTIATE_TEST_SUITE_P(Handles, MissingHandleTest,
                         testing::Values(Handle::kNull, Handle::kInvalid),
                         [](const testing::TestParamInfo<Handle>& info) {
                           return info.param == Handle::kNull ? "Null"
                                                              : "Invalid";
                         });

}  // namespace
}  // namespace sammelbilder
