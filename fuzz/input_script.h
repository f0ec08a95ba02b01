// The fuzzer's bytes as a scripted standard input: a header line, then the
// input stream, then (after the stream's last NUL) one control byte per
// device read, which chooses the size of the piece that read delivers (1 to
// 128 bytes), a failed read, or a read that finds the end of input. With the
// control bytes used up, reads deliver 128 bytes; after the stream, every
// read finds the end. The same script is given as the fake device's reads
// and as one flat list of events for the reading model.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fake_platform.h"

namespace sammelbilder {

struct FuzzInput {
  std::string_view header;  // up to the first LF
  std::string_view stream;
  std::string_view control;

  FuzzInput(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t header_end = all.find('\n');
    header = all.substr(0, header_end);
    if (header_end == std::string_view::npos) return;
    std::string_view rest = all.substr(header_end + 1);
    size_t control_start = rest.rfind('\0');
    stream = rest.substr(0, control_start);
    if (control_start != std::string_view::npos)
      control = rest.substr(control_start + 1);
  }
};

// One step of the input as a byte-at-a-time reader meets it.
struct InputEvent {
  enum class Kind { kByte, kFailure, kEnd };
  Kind kind = Kind::kEnd;
  uint8_t byte = 0;
  IOCode code = io_code::kNone;
  bool starts_read = true;  // the first event of a device read
};

struct InputScript {
  std::deque<FakePlatform::Read> reads;
  std::vector<InputEvent> events;  // after the last: end, one read each
};

// Codes a failed read gives; the closed pipe counts as the end of input.
inline constexpr IOCode kReadFailures[] = {
    io_code::kAccessDenied, io_code::kInvalidHandle, io_code::kBrokenPipe,
    io_code::kNoData,       io_code::kDeviceIOError, io_code::kFileNotFound};

inline void AddFailedRead(InputScript& script, IOCode code) {
  script.reads.push_back({"", code});
  if (code == io_code::kBrokenPipe)
    script.events.push_back({InputEvent::Kind::kEnd});
  else
    script.events.push_back({InputEvent::Kind::kFailure, 0, code});
}

inline void AddPiece(InputScript& script, std::string_view piece) {
  script.reads.push_back({std::string(piece)});
  for (size_t i = 0; i < piece.size(); ++i)
    script.events.push_back({InputEvent::Kind::kByte,
                             static_cast<uint8_t>(piece[i]), io_code::kNone,
                             i == 0});
}

inline InputScript MakeInputScript(std::string_view stream,
                                   std::string_view control) {
  constexpr size_t kFailureKinds = std::size(kReadFailures);
  InputScript script;
  size_t next_control = 0;
  while (!stream.empty()) {
    uint8_t choice = next_control < control.size()
                         ? static_cast<uint8_t>(control[next_control++])
                         : 127;
    if (choice < kFailureKinds) {
      AddFailedRead(script, kReadFailures[choice]);
    } else if (choice < 2 * kFailureKinds) {
      script.reads.push_back({""});
      script.events.push_back({InputEvent::Kind::kEnd});
    } else {
      size_t size = std::min<size_t>(choice % 128 + 1, stream.size());
      AddPiece(script, stream.substr(0, size));
      stream.remove_prefix(size);
    }
  }
  return script;
}

}  // namespace sammelbilder
