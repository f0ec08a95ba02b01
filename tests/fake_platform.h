// A scripted platform for the channel tests: device reads come from a list
// of chunks, device writes are recorded one by one, and the code pages are
// UTF-8 (65001) and Latin-1 (28591), so re-encoding can be observed.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/utf8.h"

namespace sammelbilder {

inline constexpr uint32_t kLatin1 = 28591;

// Stands in for the operating system with plain public fields: a test sets what the overrides
// answer, runs the code under test, then looks at what was recorded. Nothing reaches a real device
// or file. The state lasts as long as the object, so counters and recorded text add up over
// several channels that share one platform.
class FakePlatform : public Platform {
 public:
  struct Read {
    std::string bytes;
    IOCode error = io_code::kNone;
  };

  // What the device reads deliver, in order; after the last one every read
  // yields `final_read`.
  std::deque<Read> reads;
  // Left as it is, an empty read without an error. It is never used up, so a reader may call again
  // after the script has run out.
  Read final_read;
  int read_calls = 0;

  DeviceType input_type = DeviceType::kPipe;
  DeviceType output_type = DeviceType::kFile;
  uint32_t console_code_page = code_page::kUtf8;
  uint32_t system_code_page = code_page::kUtf8;

  std::vector<std::string> writes;  // one entry per device write
  IOCode write_error = io_code::kNone;
  int closed_handles = 0;
  int type_queries = 0;

  // Joins the device writes for tests that care about the bytes only; where one write ended and
  // the next began shows in `writes` alone.
  std::string Written() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }

  std::vector<std::u16string> arguments;  // the command line's
  std::vector<std::u16string> CommandLineArguments(int, char**) override {
    return arguments;
  }
  DeviceHandle StandardHandle(StandardStream stream) override {
    return static_cast<DeviceHandle>(stream);
  }
  DeviceType QueryDeviceType(DeviceHandle handle) override {
    ++type_queries;
    // Every handle but that of standard input counts as output, the created file's included.
    return handle == static_cast<DeviceHandle>(StandardStream::kInput)
               ? input_type
               : output_type;
  }
  void CloseHandle(DeviceHandle) override { ++closed_handles; }

  ReadResult ReadDevice(DeviceHandle, uint8_t* buffer,
                        size_t capacity) override {
    ++read_calls;
    Read next = final_read;
    if (!reads.empty()) {
      next = reads.front();
      reads.pop_front();
    }
    // A chunk larger than the buffer is split and its rest goes back to the front, ahead of later
    // chunks. With a capacity of 4, "abcdef" arrives as "abcd" and then "ef", which takes two
    // calls.
    if (next.bytes.size() > capacity) {
      reads.push_front({next.bytes.substr(capacity)});
      next.bytes.resize(capacity);
    }
    std::copy(next.bytes.begin(), next.bytes.end(), buffer);
    return {next.bytes.size(), next.error};
  }

  IOCode WriteDevice(DeviceHandle handle, const uint8_t* bytes,
                     size_t size) override {
    // Tested first, so writes to the created file stay out of `writes` and succeed even while
    // `write_error` is set.
    if (handle == kFileHandle) {
      file_contents.append(reinterpret_cast<const char*>(bytes), size);
      return io_code::kNone;
    }
    // A failing write records nothing; `writes` holds accepted bytes only.
    if (write_error != io_code::kNone) return write_error;
    writes.emplace_back(reinterpret_cast<const char*>(bytes), size);
    return io_code::kNone;
  }

  uint32_t ConsoleOutputCodePage() override { return console_code_page; }
  uint32_t ConsoleInputCodePage() override { return console_code_page; }
  uint32_t SystemCodePage() override { return system_code_page; }
  uint32_t OemCodePage() override { return system_code_page; }

  std::string EncodeText(uint32_t code_page,
                         std::u16string_view text) override {
    if (code_page == code_page::kUtf8) return EncodeUtf8(text);
    std::string bytes;
    // Every code page but UTF-8 is treated as Latin-1: U+00FC becomes the byte FC, while U+20AC,
    // beyond 255, becomes a question mark.
    for (char16_t c : text)
      bytes.push_back(c < 256 ? static_cast<char>(c) : '?');
    return bytes;
  }
  std::u16string DecodeBytes(uint32_t code_page,
                             std::string_view bytes) override {
    decoded.push_back({code_page, std::string(bytes)});
    if (code_page == code_page::kUtf8) return DecodeUtf8(bytes);
    std::u16string text;
    // The cast keeps bytes from 80 up positive where char is signed; without it FC would widen to
    // U+FFFC instead of U+00FC.
    for (char b : bytes) text.push_back(static_cast<uint8_t>(b));
    return text;
  }
  bool IsLeadByte(uint32_t, uint8_t) override { return false; }

  bool UnhandledFaultTakenOver(const void*) override { return false; }
  std::u16string ProgramFilePath() override { return u"C:\\bin\\prog.exe"; }
  uint32_t CodeOffset(const void*) override { return 0x1234ABCD; }
  void WriteStandardError(std::string_view bytes) override {
    standard_error += bytes;
  }
  unsigned UsableProcessorCount() override { return usable_processors; }
  bool StandardErrorIsTerminal() override { return error_is_terminal; }
  unsigned StandardErrorColumns() override { return error_columns; }
  unsigned StandardOutputColumns() override { return output_columns; }
  bool ConsoleClosesWithProgram() override { return console_closes; }
  IOCode CreateFileForWriting(std::u16string_view path,
                              DeviceHandle& handle) override {
    // On failure neither `handle` nor `created_file` is touched.
    if (file_error != io_code::kNone) return file_error;
    created_file = std::u16string(path);
    handle = kFileHandle;
    return io_code::kNone;
  }
  std::u16string_view TextFileLineEnd() override { return u"\n"; }

  // Has to differ from the handles that StandardHandle gives, since WriteDevice tells the file
  // from the standard devices by this value alone.
  static constexpr DeviceHandle kFileHandle = 100;
  unsigned output_columns = 0;
  bool console_closes = false;
  IOCode file_error = io_code::kNone;
  std::u16string created_file;
  std::string file_contents;  // what was written to the created file
  unsigned usable_processors = 1;
  bool error_is_terminal = false;
  unsigned error_columns = 0;  // of the terminal standard error is; 0: none
  std::string standard_error;
  std::vector<std::pair<uint32_t, std::string>> decoded;  // every DecodeBytes
};

}  // namespace sammelbilder
