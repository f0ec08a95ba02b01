// The two console channels and the one pending I/O code they share. Channel
// operations record failures and return; every console statement ends with
// CheckIO, which raises what was recorded.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/input_channel.h"
#include "console/output_channel.h"
#include "console/platform.h"

namespace sammelbilder {

class Console {
 public:
  // Reads the system code page once, before either channel opens.
  explicit Console(Platform& platform);

  void WriteText(std::u16string_view text) { output_.WriteText(text); }
  void WriteInteger(int64_t value);
  void WriteLineEnd() { output_.WriteLineEnd(); }
  void FlushOutput() { output_.FlushOutput(); }
  void WritePendingOutput() { output_.WritePendingOutput(); }
  void DiscardPendingOutput() { output_.DiscardPendingOutput(); }
  uint32_t OutputCodePage() { return output_.OpenedCodePage(); }

  int32_t ReadInteger() { return input_.ReadInteger(); }
  void SkipLine() { input_.SkipLine(); }
  bool ReadLine(std::u16string& line) { return input_.ReadLine(line); }

  // Raises the EInOutError for the pending code, if any, and clears it.
  void CheckIO();

  // Process end: writes what is still pending. A failed write is recorded
  // like any other, for CheckIO.
  void Close() { output_.WritePendingOutput(); }

  void ClearPendingIOCode() { pending_io_code_ = io_code::kNone; }

 private:
  IOCode pending_io_code_ = io_code::kNone;
  const uint32_t system_code_page_;
  OutputChannel output_;
  InputChannel input_;
};

}  // namespace sammelbilder
