// The platform layer on POSIX: file descriptors 0, 1 and 2, UTF-8 as every
// code page, a terminal as the character device, and errno translated into
// the system error numbers that the messages know.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "console/errno_io_code.h"
#include "console/platform.h"
#include "console/utf8.h"

namespace sammelbilder {
namespace {

// After a read or write of `fd` failed with errno: 0 when it is to be tried
// again, else the I/O code of the failure. An interrupted call is simply
// repeated. A descriptor left non-blocking by whoever started the program
// (its file status is shared with that process) answers EAGAIN when it is
// not ready: wait until it is, so that this is no error and loses no byte.
IOCode RetryOrCode(int fd, short events) {
  int error = errno;
  if (error == EINTR) return io_code::kNone;
  if (error != EAGAIN && error != EWOULDBLOCK) return IOCodeForErrno(error);
  pollfd ready = {fd, events, 0};
  while (poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return IOCodeForErrno(errno);
  }
  return io_code::kNone;
}

// The text of the link /proc/self/exe, read whole however long it is; empty
// when it cannot be read.
std::string ReadProgramLink() {
  std::string text(256, '\0');
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", text.data(), text.size());
    if (length <= 0) return {};
    if (static_cast<size_t>(length) < text.size()) {
      text.resize(static_cast<size_t>(length));
      return text;
    }
    text.resize(text.size() * 2);  // perhaps cut: read again with more room
  }
}

bool IsTheRunningProgram(const std::string& path) {
  struct stat file, running;
  return stat(path.c_str(), &file) == 0 &&
         stat("/proc/self/exe", &running) == 0 &&
         file.st_dev == running.st_dev && file.st_ino == running.st_ino;
}

// The path of the running program's file. When the file was removed while
// the program runs, the system marks the link with " (deleted)", which is
// no part of the file's name (unless the file is really called so).
std::string ProgramFileLink() {
  constexpr std::string_view kRemoved = " (deleted)";
  std::string path = ReadProgramLink();
  if (path.ends_with(kRemoved) && !IsTheRunningProgram(path))
    path.resize(path.size() - kRemoved.size());
  return path;
}

class PosixPlatform final : public Platform {
 public:
  void InitializeProcess() override {
    // A write to a pipe whose reader has gone, and one beyond the file size
    // limit, record an I/O code (232, 223) instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
  }

  std::vector<std::u16string> CommandLineArguments(int argc,
                                                   char** argv) override {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) {
      // An empty argument is no argument, as "" on a command line is none.
      if (argv[i][0] != '\0') arguments.push_back(DecodeUtf8(argv[i]));
    }
    return arguments;
  }

  DeviceHandle StandardHandle(StandardStream stream) override {
    switch (stream) {
      case StandardStream::kInput:
        return STDIN_FILENO;
      case StandardStream::kOutput:
        return STDOUT_FILENO;
      case StandardStream::kError:
        return STDERR_FILENO;
    }
    return -1;
  }

  DeviceType QueryDeviceType(DeviceHandle handle) override {
    struct stat status;
    if (fstat(static_cast<int>(handle), &status) != 0)
      return DeviceType::kUnknown;
    if (isatty(static_cast<int>(handle))) return DeviceType::kCharacter;
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
      return DeviceType::kPipe;
    return DeviceType::kFile;
  }

  void CloseHandle(DeviceHandle handle) override {
    close(static_cast<int>(handle));
  }

  ReadResult ReadDevice(DeviceHandle handle, uint8_t* buffer,
                        size_t capacity) override {
    int fd = static_cast<int>(handle);
    for (;;) {
      ssize_t count = read(fd, buffer, capacity);
      if (count >= 0) return {static_cast<size_t>(count), io_code::kNone};
      if (IOCode code = RetryOrCode(fd, POLLIN); code != io_code::kNone)
        return {0, code};
    }
  }

  IOCode WriteDevice(DeviceHandle handle, const uint8_t* bytes,
                     size_t size) override {
    int fd = static_cast<int>(handle);
    while (size > 0) {
      ssize_t count = write(fd, bytes, size);
      if (count < 0) {
        if (IOCode code = RetryOrCode(fd, POLLOUT); code != io_code::kNone)
          return code;
        continue;
      }
      bytes += count;
      size -= static_cast<size_t>(count);
    }
    return io_code::kNone;
  }

  uint32_t ConsoleOutputCodePage() override { return code_page::kUtf8; }
  uint32_t ConsoleInputCodePage() override { return code_page::kUtf8; }
  uint32_t SystemCodePage() override { return code_page::kUtf8; }
  uint32_t OemCodePage() override { return code_page::kUtf8; }

  std::string EncodeText(uint32_t, std::u16string_view text) override {
    return EncodeUtf8(text);
  }
  std::u16string DecodeBytes(uint32_t, std::string_view bytes) override {
    return DecodeUtf8(bytes);
  }
  bool IsLeadByte(uint32_t, uint8_t) override { return false; }

  bool UnhandledFaultTakenOver(const void*) override { return false; }

  std::u16string ProgramFilePath() override {
    std::string path = ProgramFileLink();
    if (path.empty()) return u"sammelbilder";
    return DecodeUtf8(path);
  }

  uint32_t CodeOffset(const void* address) override {
    Dl_info info;
    if (address == nullptr || dladdr(address, &info) == 0) return 0;
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) -
                                 reinterpret_cast<uintptr_t>(info.dli_fbase));
  }

  void WriteStandardError(std::string_view bytes) override {
    WriteDevice(STDERR_FILENO, reinterpret_cast<const uint8_t*>(bytes.data()),
                bytes.size());
  }

  unsigned UsableProcessorCount() override {
    // A set of the default size covers 1024 processors; a larger machine
    // needs a larger set, so grow it until the system accepts it.
    for (int processors = CPU_SETSIZE; processors <= (1 << 20);
         processors *= 2) {
      cpu_set_t* set = CPU_ALLOC(processors);
      if (set == nullptr) break;
      const size_t size = CPU_ALLOC_SIZE(processors);
      CPU_ZERO_S(size, set);
      const int got = sched_getaffinity(0, size, set);
      const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
      CPU_FREE(set);
      if (got == 0) return count > 0 ? static_cast<unsigned>(count) : 1;
      if (errno != EINVAL) break;
    }
    return 1;
  }

  bool StandardErrorIsTerminal() override { return isatty(STDERR_FILENO); }

  unsigned StandardOutputColumns() override {
    winsize size;
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
      return 0;
    return size.ws_col;
  }

  unsigned StandardOutputRows() override {
    winsize size;
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
      return 0;
    return size.ws_row;
  }

  unsigned StandardErrorColumns() override {
    winsize size;
    if (!isatty(STDERR_FILENO) || ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0)
      return 0;
    return size.ws_col;
  }

  int EndForGoneReader() override {
    signal(SIGPIPE, SIG_DFL);
    raise(SIGPIPE);
    return 128 + SIGPIPE;  // only if the signal is blocked
  }

  bool ConsoleClosesWithProgram() override { return false; }

  IOCode CreateFileForWriting(std::u16string_view path,
                              DeviceHandle& handle) override {
    const std::string name = EncodeUtf8(path);
    int fd;
    do {
      fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return IOCodeForErrno(errno);
    handle = fd;
    return io_code::kNone;
  }

  std::u16string_view TextFileLineEnd() override { return u"\n"; }
};

}  // namespace

Platform& HostPlatform() {
  static PosixPlatform platform;
  return platform;
}

}  // namespace sammelbilder
