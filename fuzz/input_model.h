// A byte-at-a-time model of how the console reads typed numbers, written
// against a flat list of input events instead of a 128-byte buffer and its
// refills: a look sees the next event and consumes nothing; an end (no
// bytes, a closed pipe or a byte 26) stays for every look until a line skip
// steps over it; a failed read records its code, reads as the end once, and
// is gone. When the console's code page is not the system's, each character
// is re-encoded before the readers see its bytes. It counts the device reads
// a reader must make, so a reader that reads ahead is caught too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/integer_syntax.h"
#include "fuzz/input_script.h"
#include "tests/fake_platform.h"

namespace sammelbilder {

class InputModel {
 public:
  static constexpr int kEnd = -1;

  InputModel(const InputScript& script, uint32_t channel_code_page,
             uint32_t system_code_page)
      : events_(script.events),
        channel_code_page_(channel_code_page),
        system_code_page_(system_code_page) {}

  IOCode pending = io_code::kNone;
  int device_reads = 0;

  int32_t ReadInteger() {
    int c = Look();
    for (; c != kEnd && c <= 32; c = Look()) Consume();
    if (c == kEnd) return 0;
    std::string token;
    for (; c != kEnd && c > 32 && token.size() < 32; c = Look()) {
      token.push_back(static_cast<char>(c));
      Consume();
    }
    std::optional<int32_t> value =
        ScanInteger(conversions_.DecodeBytes(system_code_page_, token));
    if (value) return *value;
    pending = 106;
    return 0;
  }

  void SkipLine() {
    int c;
    do {
      c = Look();
      Consume();
    } while (c != kEnd && c != '\n');
  }

 private:
  // The readers' level: bytes of the system code page.
  int Look() {
    if (channel_code_page_ == system_code_page_) return LookEvent();
    if (converted_.empty()) Convert();
    return converted_.empty() ? kEnd : static_cast<uint8_t>(converted_[0]);
  }

  void Consume() {
    if (converted_.empty())
      ConsumeEvent();
    else
      converted_.erase(0, 1);
  }

  void Convert() {
    int lead = LookEvent();
    if (lead == kEnd) return;
    std::string character(1, static_cast<char>(lead));
    ConsumeEvent();
    for (size_t length = CharacterLength(lead); character.size() < length;) {
      int next = LookEvent();
      if (next == kEnd) break;
      character.push_back(static_cast<char>(next));
      ConsumeEvent();
    }
    converted_ = conversions_.EncodeText(
        system_code_page_,
        conversions_.DecodeBytes(channel_code_page_, character));
  }

  size_t CharacterLength(int lead) const {
    if (channel_code_page_ != code_page::kUtf8) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
  }

  // The device's level.
  int LookEvent() {
    failed_ = false;
    InputEvent event = EventAt(next_);
    if (next_ == reached_) {
      ++reached_;
      if (event.starts_read) ++device_reads;
    }
    switch (event.kind) {
      case InputEvent::Kind::kByte:
        return event.byte == 26 ? kEnd : event.byte;
      case InputEvent::Kind::kEnd:
        return kEnd;
      case InputEvent::Kind::kFailure:
        pending = event.code;
        failed_ = true;
        ++next_;
        return kEnd;
    }
    return kEnd;
  }

  void ConsumeEvent() {
    if (failed_)
      failed_ = false;  // a failed read placed nothing to step over
    else
      ++next_;
  }

  InputEvent EventAt(size_t index) const {
    return index < events_.size() ? events_[index] : InputEvent{};
  }

  const std::vector<InputEvent>& events_;
  const uint32_t channel_code_page_;
  const uint32_t system_code_page_;
  FakePlatform conversions_;  // the platform's conversions, nothing else
  size_t next_ = 0;
  size_t reached_ = 0;  // events looked at so far
  bool failed_ = false;
  std::string converted_;
};

}  // namespace sammelbilder
