// The platform layer on Windows: the command line as one text, the standard
// handles and their device types, the console's and the system's code pages
// with the system's own conversions, and the unhandled-exception filter.
// Error numbers are GetLastError's, unchanged.
#include <windows.h>

#include <bit>
#include <string>

#include "console/command_line.h"
#include "console/platform.h"

namespace sammelbilder {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t),
              "UTF-16 texts are handed to the system as they are");

// The code of the software exception that stands for an error which escaped
// the driver: customer-defined (bit 29) with error severity (bits 30 and 31).
constexpr DWORD kEscapedErrorCode = 0xE0000001;

HANDLE AsHandle(DeviceHandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

bool IsMissing(HANDLE handle) {
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

// A pipe that the launching process left in PIPE_NOWAIT mode answers a read
// or write that would block at once. Windows has no poll for pipes, so the
// program asks again after this pause, until the pipe can go on.
constexpr DWORD kPipeRetryPauseMs = 1;

// Waits until `pipe` holds data; the error that tells why it never will
// (ERROR_BROKEN_PIPE once its writing end is closed) ends the wait.
DWORD WaitForPipeData(HANDLE pipe) {
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr))
      return GetLastError();
    if (available > 0) return ERROR_SUCCESS;
    Sleep(kPipeRetryPauseMs);
  }
}

const wchar_t* AsWide(std::u16string_view text) {
  return reinterpret_cast<const wchar_t*>(text.data());
}

class Win32Platform final : public Platform {
 public:
  std::vector<std::u16string> CommandLineArguments(int, char**) override {
    const wchar_t* line = GetCommandLineW();
    std::u16string text(line, line + wcslen(line));
    std::vector<std::u16string> tokens = SplitCommandLine(text);
    if (!tokens.empty()) tokens.erase(tokens.begin());  // the program itself
    return tokens;
  }

  DeviceHandle StandardHandle(StandardStream stream) override {
    DWORD which = STD_ERROR_HANDLE;
    if (stream == StandardStream::kInput) which = STD_INPUT_HANDLE;
    if (stream == StandardStream::kOutput) which = STD_OUTPUT_HANDLE;
    return reinterpret_cast<DeviceHandle>(GetStdHandle(which));
  }

  DeviceType QueryDeviceType(DeviceHandle handle) override {
    if (IsMissing(AsHandle(handle))) return DeviceType::kUnknown;
    switch (GetFileType(AsHandle(handle))) {
      case FILE_TYPE_CHAR:
        return DeviceType::kCharacter;
      case FILE_TYPE_DISK:
        return DeviceType::kFile;
      case FILE_TYPE_PIPE:
        return DeviceType::kPipe;
      default:
        return DeviceType::kUnknown;
    }
  }

  void CloseHandle(DeviceHandle handle) override {
    // INVALID_HANDLE_VALUE is also the pseudo-handle of this process.
    if (!IsMissing(AsHandle(handle))) ::CloseHandle(AsHandle(handle));
  }

  ReadResult ReadDevice(DeviceHandle handle, uint8_t* buffer,
                        size_t capacity) override {
    for (;;) {
      DWORD count = 0;
      if (ReadFile(AsHandle(handle), buffer, static_cast<DWORD>(capacity),
                   &count, nullptr)) {
        return {count, io_code::kNone};
      }
      // A message longer than the buffer, on a message-mode pipe: the bytes
      // delivered are data, and the next read delivers the rest.
      DWORD error = GetLastError();
      if (error == ERROR_MORE_DATA) return {count, io_code::kNone};
      if (error != ERROR_NO_DATA) return {0, static_cast<IOCode>(error)};
      // An empty pipe in PIPE_NOWAIT mode: wait for its data or its end.
      error = WaitForPipeData(AsHandle(handle));
      if (error != ERROR_SUCCESS) return {0, static_cast<IOCode>(error)};
    }
  }

  IOCode WriteDevice(DeviceHandle handle, const uint8_t* bytes,
                     size_t size) override {
    size_t piece = size;
    while (size > 0) {
      DWORD written = 0;
      if (!WriteFile(AsHandle(handle), bytes,
                     static_cast<DWORD>(piece < size ? piece : size), &written,
                     nullptr)) {
        return static_cast<IOCode>(GetLastError());
      }
      if (written == 0) {
        // A device that takes nothing would otherwise be asked forever.
        if (GetFileType(AsHandle(handle)) != FILE_TYPE_PIPE)
          return ERROR_WRITE_FAULT;
        // A full pipe in PIPE_NOWAIT mode takes nothing, and under Wine
        // nothing of a piece larger than its free room: wait, and offer a
        // smaller piece, down to one byte, which fits once the reader reads.
        Sleep(kPipeRetryPauseMs);
        if (piece > 1) piece /= 2;
        continue;
      }
      bytes += written;
      size -= written;
      // Larger pieces again once the pipe takes them: one byte a call
      // would make a long output crawl.
      if (piece < size) piece *= 2;
    }
    return io_code::kNone;
  }

  uint32_t ConsoleOutputCodePage() override { return GetConsoleOutputCP(); }
  uint32_t ConsoleInputCodePage() override { return GetConsoleCP(); }
  uint32_t SystemCodePage() override { return GetACP(); }
  uint32_t OemCodePage() override { return GetOEMCP(); }

  std::string EncodeText(uint32_t code_page,
                         std::u16string_view text) override {
    if (text.empty()) return {};
    int length = static_cast<int>(text.size());
    int size = WideCharToMultiByte(code_page, 0, AsWide(text), length, nullptr,
                                   0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0) {
      WideCharToMultiByte(code_page, 0, AsWide(text), length, bytes.data(),
                          size, nullptr, nullptr);
    }
    return bytes;
  }

  std::u16string DecodeBytes(uint32_t code_page,
                             std::string_view bytes) override {
    if (bytes.empty()) return {};
    int length = static_cast<int>(bytes.size());
    int size =
        MultiByteToWideChar(code_page, 0, bytes.data(), length, nullptr, 0);
    std::u16string text(static_cast<size_t>(size), u'\0');
    if (size > 0) {
      MultiByteToWideChar(code_page, 0, bytes.data(), length,
                          reinterpret_cast<wchar_t*>(text.data()), size);
    }
    return text;
  }

  bool IsLeadByte(uint32_t code_page, uint8_t byte) override {
    return IsDBCSLeadByteEx(code_page, byte) != FALSE;
  }

  // The escaped error is handed to the filter as the non-continuable
  // software exception it stands for, raised where the error was raised.
  // The filter answers EXCEPTION_CONTINUE_SEARCH when a debugger took it.
  bool UnhandledFaultTakenOver(const void* address) override {
    CONTEXT context = {};
    RtlCaptureContext(&context);
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = kEscapedErrorCode;
    record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    record.ExceptionAddress = const_cast<void*>(address);
    EXCEPTION_POINTERS pointers = {&record, &context};
    return UnhandledExceptionFilter(&pointers) == EXCEPTION_CONTINUE_SEARCH;
  }

  std::u16string ProgramFilePath() override {
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
      DWORD length =
          GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()),
                             static_cast<DWORD>(path.size()));
      if (length == 0) return u"sammelbilder.exe";
      if (length < path.size()) {
        path.resize(length);
        return path;
      }
      path.resize(path.size() * 2);  // truncated: ask again with more room
    }
  }

  uint32_t CodeOffset(const void* address) override {
    if (address == nullptr) return 0;
    auto base = reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr));
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) - base);
  }

  void WriteStandardError(std::string_view bytes) override {
    WriteDevice(StandardHandle(StandardStream::kError),
                reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }

  unsigned UsableProcessorCount() override {
    DWORD_PTR process_mask = 0, system_mask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask,
                                &system_mask))
      return 1;
    const int count = std::popcount(static_cast<uintptr_t>(process_mask));
    return count > 0 ? static_cast<unsigned>(count) : 1;
  }

  // NUL is a character device too; only a console has a console mode.
  bool StandardErrorIsTerminal() override {
    DWORD mode;
    return GetConsoleMode(AsHandle(StandardHandle(StandardStream::kError)),
                          &mode) != 0;
  }

  unsigned StandardOutputColumns() override {
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(
            AsHandle(StandardHandle(StandardStream::kOutput)), &screen))
      return 0;
    return static_cast<unsigned>(screen.srWindow.Right - screen.srWindow.Left +
                                 1);
  }

  unsigned StandardOutputRows() override {
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(
            AsHandle(StandardHandle(StandardStream::kOutput)), &screen))
      return 0;
    return static_cast<unsigned>(screen.srWindow.Bottom - screen.srWindow.Top +
                                 1);
  }

  unsigned StandardErrorColumns() override {
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(
            AsHandle(StandardHandle(StandardStream::kError)), &screen))
      return 0;
    return static_cast<unsigned>(screen.srWindow.Right - screen.srWindow.Left +
                                 1);
  }

  // A console that has no other process attached was made for this one.
  bool ConsoleClosesWithProgram() override {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
  }

  IOCode CreateFileForWriting(std::u16string_view path,
                              DeviceHandle& handle) override {
    std::u16string name(path);
    HANDLE file =
        CreateFileW(AsWide(name), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return static_cast<IOCode>(GetLastError());
    handle = reinterpret_cast<DeviceHandle>(file);
    return io_code::kNone;
  }

  std::u16string_view TextFileLineEnd() override { return u"\r\n"; }
};

}  // namespace

Platform& HostPlatform() {
  static Win32Platform platform;
  return platform;
}

}  // namespace sammelbilder
