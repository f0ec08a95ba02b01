/*
 * Holds one platform file handle from construction to destruction and turns a failing create or
 * write into a raised EInOutError that names the path.
 */
#include "verteilung/output_file.h"

#include "console/errors.h"
#include "verteilung/texts.h"

namespace sammelbilder {

OutputFile::OutputFile(Platform& platform, std::u16string path)
    : platform_(platform), path_(std::move(path)) {
  // Raising here leaves the constructor, so the destructor does not run and CloseHandle is not
  // called for a file that was not created.
  if (IOCode code = platform_.CreateFileForWriting(path_, handle_);
      code != io_code::kNone)
    RaiseFor(code);
}

OutputFile::~OutputFile() { platform_.CloseHandle(handle_); }

void OutputFile::Write(std::string_view bytes) {
  if (IOCode code = platform_.WriteDevice(
          handle_, reinterpret_cast<const uint8_t*>(bytes.data()),
          bytes.size());
      code != io_code::kNone)
    RaiseFor(code);
}

void OutputFile::RaiseFor(IOCode code) const {
  std::u16string message = std::u16string(texts::kFileNotWritten) + path_ +
                           std::u16string(texts::kFileNotWrittenReason) +
                           std::u16string(IOErrorForCode(code).Message());
  Raise(EInOutError(code, std::move(message)));
}

}  // namespace sammelbilder
