// A file that --csv or --svg names: created before the runs, so that a
// file that cannot be written stops the program before the work, and
// written after.
#pragma once

#include <string>
#include <string_view>

#include "console/platform.h"

namespace sammelbilder {

class OutputFile {
 public:
  // Raises EInOutError, naming the file and the reason, when the file
  // cannot be created.
  OutputFile(Platform& platform, std::u16string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Raises the same error when the bytes cannot be written.
  void Write(std::string_view bytes);

 private:
  [[noreturn]] void RaiseFor(IOCode code) const;

  Platform& platform_;
  const std::u16string path_;
  DeviceHandle handle_ = 0;
};

}  // namespace sammelbilder
