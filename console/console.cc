/*
 * Sets up the two channels around one shared I/O code, and turns a recorded code into an
 * exception.
 */
#include "console/console.h"

#include "console/decimal_text.h"
#include "console/errors.h"

namespace sammelbilder {

Console::Console(Platform& platform)
    : system_code_page_(platform.SystemCodePage()),
      output_(platform, system_code_page_, pending_io_code_),
      input_(platform, system_code_page_, pending_io_code_) {}

void Console::WriteInteger(int64_t value) {
  output_.WriteText(DecimalText(value));
}

void Console::CheckIO() {
  if (pending_io_code_ == io_code::kNone) return;
  IOCode code = pending_io_code_;
  // Cleared first, since Raise never returns; otherwise the next check would raise the same code
  // again.
  pending_io_code_ = io_code::kNone;
  Raise(IOErrorForCode(code));
}

}  // namespace sammelbilder
