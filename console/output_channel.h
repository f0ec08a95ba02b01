// The buffered text channel to standard output. It opens at its first use,
// encodes in the console's output code page on a character device and in
// the system code page otherwise, keeps up to 127 pending bytes, and writes
// them to a character device at every flush.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/platform.h"

namespace sammelbilder {

class OutputChannel {
 public:
  static constexpr size_t kBufferSize = 128;

  // Failures are recorded in `pending_code`; no operation raises.
  OutputChannel(Platform& platform, uint32_t system_code_page,
                IOCode& pending_code);

  void WriteText(std::u16string_view text);
  void WriteLineEnd();
  // Writes the pending bytes when the device is a character device.
  void FlushOutput();
  // Writes the pending bytes whatever the device is.
  void WritePendingOutput();
  // Drops them, for a device that can take nothing more.
  void DiscardPendingOutput() { pending_ = 0; }

  // The code page of what is written, the channel opened first; 0 when
  // standard output is missing (recorded as a write would record it).
  uint32_t OpenedCodePage() { return EnsureOpen() ? code_page_ : 0; }

  bool is_open() const { return open_; }
  uint32_t code_page() const { return code_page_; }
  size_t pending_bytes() const { return pending_; }

 private:
  bool EnsureOpen();
  void Append(std::string_view bytes);
  // Writes the pending bytes in one device write; false when it failed.
  bool WriteBuffer();

  Platform& platform_;
  const uint32_t system_code_page_;
  IOCode& pending_code_;
  bool open_ = false;
  bool flush_to_device_ = false;
  DeviceHandle handle_ = 0;
  uint32_t code_page_ = 0;
  std::array<uint8_t, kBufferSize> buffer_{};
  size_t pending_ = 0;
};

}  // namespace sammelbilder
