/*
 * Reads standard input byte by byte through a buffer and turns it into integers or lines.
 * ReadInteger, SkipLine and ReadLine work on Look and Consume, which deliver bytes in the system
 * code page; input in another code page is converted one character at a time on the way. Look does
 * not advance, so a byte must be consumed before the next one shows. Failures are left in the
 * shared pending code.
 */
#include "console/input_channel.h"

#include "console/integer_syntax.h"

namespace sammelbilder {

InputChannel::InputChannel(Platform& platform, uint32_t system_code_page,
                           IOCode& pending_code)
    : platform_(platform),
      system_code_page_(system_code_page),
      pending_code_(pending_code) {}

void InputChannel::EnsureOpen() {
  if (open_) return;
  handle_ = platform_.StandardHandle(StandardStream::kInput);
  position_ = end_ = 0;
  // Chosen at the first opening and then kept: a console has its own code page, while a file or
  // pipe is taken to be in the system code page.
  if (code_page_ == 0) {
    bool console = platform_.QueryDeviceType(handle_) == DeviceType::kCharacter;
    code_page_ = console ? platform_.ConsoleInputCodePage() : system_code_page_;
  }
  open_ = true;
}

int32_t InputChannel::ReadInteger() {
  int c = Look();
  while (c != kEndOfInput && c <= 32) {
    Consume();
    c = Look();
  }
  if (c == kEndOfInput) return 0;
  std::string token;
  // A token longer than kMaxTokenLength is cut there, and its rest stays in the input for the next
  // read.
  while (token.size() < kMaxTokenLength && c != kEndOfInput && c > 32) {
    token.push_back(static_cast<char>(c));
    Consume();
    c = Look();
  }
  std::optional<int32_t> value =
      ScanInteger(platform_.DecodeBytes(system_code_page_, token));
  if (!value) {
    // Recorded, not thrown: the caller gets 0, and Console::CheckIO raises the code later.
    pending_code_ = 106;
    return 0;
  }
  return *value;
}

void InputChannel::SkipLine() {
  for (;;) {
    int c = Look();
    // At the end this also consumes a buffered byte 26, so the next look asks the device again.
    Consume();
    if (c == kEndOfInput || c == '\n') return;
  }
}

bool InputChannel::ReadLine(std::u16string& line) {
  line.clear();
  int c = Look();
  // Only an end before the first byte gives false; a last line without a line feed still counts.
  if (c == kEndOfInput) return false;
  std::string bytes;
  while (c != kEndOfInput && c != '\n') {
    bytes.push_back(static_cast<char>(c));
    Consume();
    c = Look();
  }
  if (c == '\n') Consume();
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  line = platform_.DecodeBytes(system_code_page_, bytes);
  return true;
}

int InputChannel::Look() {
  EnsureOpen();
  if (code_page_ == system_code_page_) return LookRaw();
  if (converted_position_ == converted_.size()) ConvertNextCharacter();
  if (converted_position_ == converted_.size()) return kEndOfInput;
  return static_cast<uint8_t>(converted_[converted_position_]);
}

void InputChannel::Consume() {
  if (converted_position_ < converted_.size()) {
    ++converted_position_;
    return;
  }
  ConsumeRaw();
}

void InputChannel::ConvertNextCharacter() {
  converted_.clear();
  converted_position_ = 0;
  // Repeats while a character converts to no bytes, since Look would take an empty result for the
  // end of input.
  while (converted_.empty()) {
    int lead = LookRaw();
    if (lead == kEndOfInput) return;
    std::string character(1, static_cast<char>(lead));
    ConsumeRaw();
    size_t length = CharacterLength(static_cast<uint8_t>(lead));
    while (character.size() < length) {
      int next = LookRaw();
      if (next == kEndOfInput) break;
      character.push_back(static_cast<char>(next));
      ConsumeRaw();
    }
    converted_ = platform_.EncodeText(
        system_code_page_, platform_.DecodeBytes(code_page_, character));
  }
}

size_t InputChannel::CharacterLength(uint8_t lead) {
  if (code_page_ == code_page::kUtf8) {
    // In UTF-8 the lead 0xC3 announces two bytes; a stray continuation byte such as 0xA4 stands
    // alone.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
  }
  return platform_.IsLeadByte(code_page_, lead) ? 2 : 1;
}

int InputChannel::LookRaw() {
  EnsureOpen();
  if (position_ == end_) Refill();
  // A byte 26 inside the data also ends the input, and it stays unconsumed so that repeated looks
  // agree.
  if (position_ == end_ || buffer_[position_] == kEndOfInputByte)
    return kEndOfInput;
  return buffer_[position_];
}

void InputChannel::ConsumeRaw() {
  if (position_ < end_) ++position_;
}

// One device read. When the input has ended, a byte 26 is placed as if it
// had arrived, so later looks see the end without asking the device again.
// A failed read records its code and places nothing.
void InputChannel::Refill() {
  ReadResult result =
      platform_.ReadDevice(handle_, buffer_.data(), kBufferSize);
  position_ = 0;
  end_ = 0;
  if (result.count > 0 && result.error == io_code::kNone) {
    end_ = result.count;
  } else if (result.error == io_code::kNone ||
             result.error == io_code::kBrokenPipe) {
    buffer_[0] = kEndOfInputByte;
    end_ = 1;
  } else {
    pending_code_ = result.error;
  }
}

}  // namespace sammelbilder
