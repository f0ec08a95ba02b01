// The buffered text channel from standard input. It reads the device in
// pieces of at most 128 bytes and hands the readers bytes of the system code
// page, re-encoding character by character when the console's input code
// page differs. End of input (no bytes, a closed pipe, or a byte 26) stays
// in place for every later look; only SkipLine steps over it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/platform.h"

namespace sammelbilder {

class InputChannel {
 public:
  static constexpr size_t kBufferSize = 128;
  static constexpr size_t kMaxTokenLength = 32;

  // Failures are recorded in `pending_code`; no operation raises.
  InputChannel(Platform& platform, uint32_t system_code_page,
               IOCode& pending_code);

  // Skips bytes up to code 32, then scans one token of at most 32 bytes.
  // Yields 0 at end of input; a token that is no integer records 106.
  int32_t ReadInteger();
  // Discards up to and including the next LF, or up to the end of input.
  void SkipLine();
  // The next line without its LF (nor a CR before it), decoded from the
  // system code page; false at the end of input, where nothing is left.
  bool ReadLine(std::u16string& line);

  uint32_t code_page() const { return code_page_; }

 private:
  static constexpr int kEndOfInput = -1;
  static constexpr uint8_t kEndOfInputByte = 26;

  void EnsureOpen();
  // The next byte as the readers see it, or kEndOfInput; never consumes.
  int Look();
  void Consume();
  // The same one level down, on the device's own bytes.
  int LookRaw();
  void ConsumeRaw();
  void Refill();
  // Moves the next character of the channel's code page, re-encoded in the
  // system code page, into converted_.
  void ConvertNextCharacter();
  size_t CharacterLength(uint8_t lead);

  Platform& platform_;
  const uint32_t system_code_page_;
  IOCode& pending_code_;
  bool open_ = false;
  DeviceHandle handle_ = 0;
  uint32_t code_page_ = 0;
  std::array<uint8_t, kBufferSize> buffer_{};
  size_t position_ = 0;
  size_t end_ = 0;
  std::string converted_;  // re-encoded bytes not yet consumed
  size_t converted_position_ = 0;
};

}  // namespace sammelbilder
