// The file that --svg names: created before the runs, so that a file that
// cannot be written stops the program before the work, and written after.
#pragma once

#include <string>
#include <string_view>

#include "console/platform.h"

namespace sammelbilder {

class PictureFile {
 public:
  // Raises EInOutError, naming the file and the reason, when the file
  // cannot be created.
  PictureFile(Platform& platform, std::u16string path);
  ~PictureFile();
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  // Raises the same error when the bytes cannot be written.
  void Write(std::string_view bytes);

 private:
  [[noreturn]] void RaiseFor(IOCode code) const;

  Platform& platform_;
  const std::u16string path_;
  DeviceHandle handle_ = 0;
};

}  // namespace sammelbilder
