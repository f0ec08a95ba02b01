// The platform layer in the browser: no console, no files, no processes.
// What the programs would write on standard output is kept for the page,
// and what the operating system tells a console program (how many
// processors it may use) the page tells instead.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/platform.h"

namespace sammelbilder {

class WebPlatform final : public Platform {
 public:
  std::vector<std::u16string> CommandLineArguments(int, char**) override {
    return {};
  }

  DeviceHandle StandardHandle(StandardStream stream) override;
  // Standard input is an empty file, the two outputs are files kept in
  // memory: nothing is a terminal, so no progress line and no prompt
  // flushing.
  DeviceType QueryDeviceType(DeviceHandle handle) override;
  void CloseHandle(DeviceHandle) override {}
  ReadResult ReadDevice(DeviceHandle, uint8_t*, size_t) override { return {}; }
  IOCode WriteDevice(DeviceHandle handle, const uint8_t* bytes,
                     size_t size) override;

  uint32_t ConsoleOutputCodePage() override { return code_page::kUtf8; }
  uint32_t ConsoleInputCodePage() override { return code_page::kUtf8; }
  uint32_t SystemCodePage() override { return code_page::kUtf8; }
  uint32_t OemCodePage() override { return code_page::kUtf8; }
  std::string EncodeText(uint32_t, std::u16string_view text) override;
  std::u16string DecodeBytes(uint32_t, std::string_view bytes) override;
  bool IsLeadByte(uint32_t, uint8_t) override { return false; }

  bool UnhandledFaultTakenOver(const void*) override { return false; }
  std::u16string ProgramFilePath() override { return u"sammelbilder"; }
  uint32_t CodeOffset(const void*) override { return 0; }
  void WriteStandardError(std::string_view bytes) override {
    error_.append(bytes);
  }

  // As many as the page says the browser reports.
  unsigned UsableProcessorCount() override { return processor_count_; }
  bool StandardErrorIsTerminal() override { return false; }
  unsigned StandardOutputColumns() override { return 0; }
  bool ConsoleClosesWithProgram() override { return false; }

  // There are no files to write: a download is made of the text itself.
  IOCode CreateFileForWriting(std::u16string_view, DeviceHandle&) override {
    return io_code::kAccessDenied;
  }
  // The line end of the Linux programs' files, so that a download is byte
  // for byte what they write.
  std::u16string_view TextFileLineEnd() override { return u"\n"; }

  void SetProcessorCount(unsigned count) {
    processor_count_ = count == 0 ? 1 : count;
  }
  // What was written on standard output since the last call.
  std::string TakeOutput() { return std::exchange(output_, {}); }

 private:
  std::string output_;
  std::string error_;
  unsigned processor_count_ = 1;
};

WebPlatform& TheWebPlatform();

}  // namespace sammelbilder
