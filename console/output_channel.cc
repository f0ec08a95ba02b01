/*
 * Encodes text, gathers the bytes in a fixed buffer and hands them to the device. Writes open the
 * channel through EnsureOpen, Append fills the buffer, and WriteBuffer empties it. Opening also
 * settles whether a flush reaches the device. Bytes for a file or pipe therefore wait for a full
 * buffer or for WritePendingOutput, which has to be the last call if none are to be lost.
 */
#include "console/output_channel.h"

#include <algorithm>

namespace sammelbilder {

OutputChannel::OutputChannel(Platform& platform, uint32_t system_code_page,
                             IOCode& pending_code)
    : platform_(platform),
      system_code_page_(system_code_page),
      pending_code_(pending_code) {}

bool OutputChannel::EnsureOpen() {
  if (open_) return true;
  handle_ = platform_.StandardHandle(StandardStream::kOutput);
  pending_ = 0;
  if (code_page_ == 0) {
    bool console = platform_.QueryDeviceType(handle_) == DeviceType::kCharacter;
    code_page_ =
        console ? platform_.ConsoleOutputCodePage() : system_code_page_;
  }
  DeviceType type = platform_.QueryDeviceType(handle_);
  // The channel stays closed, so the next write tries to open it again and records 105 again.
  if (type == DeviceType::kUnknown) {
    platform_.CloseHandle(handle_);
    pending_code_ = 105;
    return false;
  }
  flush_to_device_ = type == DeviceType::kCharacter;
  open_ = true;
  return true;
}

void OutputChannel::WriteText(std::u16string_view text) {
  // Testing for empty text first keeps it from opening the channel or recording an error.
  if (text.empty() || !EnsureOpen()) return;
  Append(platform_.EncodeText(code_page_, text));
}

void OutputChannel::WriteLineEnd() {
  if (!EnsureOpen()) return;
  Append("\r\n");
  FlushOutput();
}

void OutputChannel::FlushOutput() {
  if (open_ && flush_to_device_) WriteBuffer();
}

void OutputChannel::WritePendingOutput() {
  if (open_) WriteBuffer();
}

// A buffer that becomes full is written at once, so at most 127 bytes are
// ever pending. A failed device write loses the buffer and the rest of the
// append.
void OutputChannel::Append(std::string_view bytes) {
  // With 100 bytes pending and 28 new ones, the room of 28 is filled and written at once. Because
  // equality counts as full, the room is never 0 and each round makes progress.
  while (kBufferSize - pending_ <= bytes.size()) {
    size_t room = kBufferSize - pending_;
    std::copy_n(bytes.begin(), room, buffer_.begin() + pending_);
    pending_ = kBufferSize;
    bytes.remove_prefix(room);
    if (!WriteBuffer()) return;
  }
  std::copy(bytes.begin(), bytes.end(), buffer_.begin() + pending_);
  pending_ += bytes.size();
}

bool OutputChannel::WriteBuffer() {
  if (pending_ == 0) return true;
  IOCode code = platform_.WriteDevice(handle_, buffer_.data(), pending_);
  // Cleared before the result is examined, so failed bytes are not sent again.
  pending_ = 0;
  if (code == io_code::kNone) return true;
  pending_code_ = code;
  return false;
}

}  // namespace sammelbilder
