/*
 * Picks the code page anew on each call from the device behind the error handle, then encodes and
 * writes; WriteErrorLine appends its line end first, so both go out in one write.
 */
#include "verteilung/error_line.h"

#include <string>

namespace sammelbilder {

void WriteErrorText(Platform& platform, std::u16string_view text) {
  const DeviceHandle handle = platform.StandardHandle(StandardStream::kError);
  const uint32_t code_page =
      platform.QueryDeviceType(handle) == DeviceType::kCharacter
          ? platform.ConsoleOutputCodePage()
          : platform.SystemCodePage();
  platform.WriteStandardError(platform.EncodeText(code_page, text));
}

void WriteErrorLine(Platform& platform, std::u16string_view text) {
  WriteErrorText(platform, std::u16string(text) + u"\r\n");
}

}  // namespace sammelbilder
