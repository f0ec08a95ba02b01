/*
 * Appends what is written to handles 1 and 2 to two strings in memory; HostPlatform and
 * TheWebPlatform return the same object, so text written through one can be taken through the
 * other.
 */
#include "web/platform-web.h"

#include "console/utf8.h"

namespace sammelbilder {
namespace {

constexpr DeviceHandle kInput = 0, kOutput = 1, kError = 2;

}  // namespace

DeviceHandle WebPlatform::StandardHandle(StandardStream stream) {
  switch (stream) {
    case StandardStream::kInput:
      return kInput;
    case StandardStream::kOutput:
      return kOutput;
    case StandardStream::kError:
      break;
  }
  return kError;
}

DeviceType WebPlatform::QueryDeviceType(DeviceHandle handle) {
  return handle >= kInput && handle <= kError ? DeviceType::kFile
                                              : DeviceType::kUnknown;
}

IOCode WebPlatform::WriteDevice(DeviceHandle handle, const uint8_t* bytes,
                                size_t size) {
  std::string& target = handle == kOutput ? output_ : error_;
  // For any handle but 1, target is already bound to error_, so this check must come before the
  // append: handle 0 or 3 leaves both strings unchanged.
  if (handle != kOutput && handle != kError) return io_code::kInvalidHandle;
  target.append(reinterpret_cast<const char*>(bytes), size);
  return io_code::kNone;
}

// The code page is ignored, in line with the queries, which all report UTF-8.
std::string WebPlatform::EncodeText(uint32_t, std::u16string_view text) {
  return EncodeUtf8(text);
}

std::u16string WebPlatform::DecodeBytes(uint32_t, std::string_view bytes) {
  return DecodeUtf8(bytes);
}

WebPlatform& TheWebPlatform() {
  // Never deleted, so the reference stays valid even while static destructors run.
  static WebPlatform* const platform = new WebPlatform;
  return *platform;
}

Platform& HostPlatform() { return TheWebPlatform(); }

}  // namespace sammelbilder
