// The operating-system services that the console channels, the driver and
// the last-resort error report need. One interface, one implementation per
// operating system (platform-posix.cc, platform-win32.cc); tests substitute
// their own implementation to drive the channels with byte fixtures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sammelbilder {

// An I/O code as the system reports it: 0 for success, otherwise a Windows
// system error number (the POSIX layer translates errno into these, so the
// messages are the same on every platform).
using IOCode = int32_t;

namespace io_code {
inline constexpr IOCode kNone = 0;
inline constexpr IOCode kFileNotFound = 2;
inline constexpr IOCode kTooManyOpenFiles = 4;
inline constexpr IOCode kAccessDenied = 5;
inline constexpr IOCode kInvalidHandle = 6;
inline constexpr IOCode kGeneralFailure = 31;  // no code of its own
inline constexpr IOCode kBrokenPipe = 109;  // the writing end of a pipe closed
inline constexpr IOCode kNoData = 232;      // the reading end of a pipe closed
inline constexpr IOCode kDeviceIOError = 1117;
}  // namespace io_code

namespace code_page {
inline constexpr uint32_t kUtf8 = 65001;
}

enum class StandardStream { kInput, kOutput, kError };

enum class DeviceType {
  kUnknown,    // also a missing or invalid handle
  kCharacter,  // a console or terminal
  kFile,
  kPipe,
};

// An opaque standard handle: a file descriptor on POSIX, a HANDLE on Windows.
using DeviceHandle = intptr_t;

struct ReadResult {
  size_t count = 0;
  IOCode error = io_code::kNone;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Process start: whatever must hold before the driver runs (for example,
  // a write to a closed pipe must record an I/O code, not end the process).
  virtual void InitializeProcess() {}

  // The arguments after the program's own name, in order. `argc` and `argv`
  // are main's; a platform that keeps the command line as one text may
  // ignore them.
  virtual std::vector<std::u16string> CommandLineArguments(int argc,
                                                           char** argv) = 0;

  virtual DeviceHandle StandardHandle(StandardStream stream) = 0;
  virtual DeviceType QueryDeviceType(DeviceHandle handle) = 0;
  virtual void CloseHandle(DeviceHandle handle) = 0;

  // One device read of at most `capacity` bytes.
  virtual ReadResult ReadDevice(DeviceHandle handle, uint8_t* buffer,
                                size_t capacity) = 0;
  // One device write of all `size` bytes; returns the I/O code.
  virtual IOCode WriteDevice(DeviceHandle handle, const uint8_t* bytes,
                             size_t size) = 0;

  virtual uint32_t ConsoleOutputCodePage() = 0;
  virtual uint32_t ConsoleInputCodePage() = 0;
  virtual uint32_t SystemCodePage() = 0;  // the ANSI code page
  virtual uint32_t OemCodePage() = 0;

  // The system's standard conversions, with no flags and no default
  // character given: what a code page lacks becomes its default character.
  virtual std::string EncodeText(uint32_t code_page,
                                 std::u16string_view text) = 0;
  virtual std::u16string DecodeBytes(uint32_t code_page,
                                     std::string_view bytes) = 0;
  // Whether `byte` starts a two-byte character of a double-byte code page.
  virtual bool IsLeadByte(uint32_t code_page, uint8_t byte) = 0;

  // Pieces of the last-resort error report.
  // True when the system's handler for unhandled faults takes the fault
  // over (as an attached debugger does); nothing more is reported then.
  // `address` is where the error was raised.
  virtual bool UnhandledFaultTakenOver(const void* address) = 0;
  // The running program's file as a path.
  virtual std::u16string ProgramFilePath() = 0;
  // `address` as an offset from the load address of the program's file.
  virtual uint32_t CodeOffset(const void* address) = 0;
  virtual void WriteStandardError(std::string_view bytes) = 0;

  // The processors this process may run on (its affinity mask, which
  // `taskset` or a job object narrows), at least 1.
  virtual unsigned UsableProcessorCount() = 0;
  // Whether standard error is a terminal (a console on Windows), where a
  // progress line may be shown and erased again.
  virtual bool StandardErrorIsTerminal() = 0;

  // The columns of the terminal (the console window on Windows) that
  // standard output is; 0 when it is no terminal.
  virtual unsigned StandardOutputColumns() = 0;
  // Its lines, and the columns of the terminal that standard error is; 0
  // when it is no terminal. Asked again whenever needed: a terminal may be
  // resized while the program runs.
  virtual unsigned StandardOutputRows() { return 0; }
  virtual unsigned StandardErrorColumns() { return 0; }
  // Ends the process as a program ends whose reader of standard output
  // went away: on POSIX by the signal of a closed pipe, as a program that
  // does not ignore it is ended; where no such signal exists, returns the
  // exit code to end with instead.
  virtual int EndForGoneReader() { return 1; }
  // Whether the console goes away with the program: on Windows, a console
  // window made for this process alone, as a double click makes one. Never
  // on POSIX, where the terminal belongs to whoever started the program.
  virtual bool ConsoleClosesWithProgram() = 0;

  // Creates the file at `path`, or empties it, for WriteDevice and
  // CloseHandle; returns the I/O code of a failure.
  virtual IOCode CreateFileForWriting(std::u16string_view path,
                                      DeviceHandle& handle) = 0;
  // The line end of text files on this system: LF on POSIX, CR LF on
  // Windows.
  virtual std::u16string_view TextFileLineEnd() = 0;
};

// The implementation for the operating system this program was built for.
Platform& HostPlatform();

}  // namespace sammelbilder
