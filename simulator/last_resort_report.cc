#include "simulator/last_resort_report.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace sammelbilder {
namespace {

constexpr size_t kReportMemory = 16 * 1024;
std::unique_ptr<char[]> memory_for_the_report;

std::u16string HexOffset(uint32_t offset) {
  std::u16string text(8, u'0');
  for (int i = 7; i >= 0; --i, offset >>= 4)
    text[i] = u"0123456789ABCDEF"[offset & 0xF];
  return text;
}

std::u16string_view FileNameOf(std::u16string_view path) {
  size_t cut = path.find_last_of(u"\\:/");
  return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

void WriteReport(Platform& platform, const EscapedError& error) {
  std::u16string text = u"Exception ";
  text += error.class_name;
  text += u" in Modul ";
  text += FileNameOf(platform.ProgramFilePath());
  text += u" bei ";
  text += HexOffset(platform.CodeOffset(error.address));
  text += u".\r\n";
  text += error.message;
  if (!error.message.empty() && error.message.back() != u'.') text += u".";
  text += u"\r\n";
  platform.WriteStandardError(
      platform.EncodeText(platform.OemCodePage(), text) + "\r\n");
}

// The unqualified name of the type of the exception being handled.
std::u16string CurrentExceptionClassName() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) return u"Exception";
  int status = 0;
  char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
  std::string name = readable != nullptr ? readable : type->name();
  std::free(readable);
  size_t cut = name.rfind("::");
  if (cut != std::string::npos) name.erase(0, cut + 2);
  return std::u16string(name.begin(), name.end());
}

}  // namespace

void SetAsideMemoryForTheReport() {
  if (!memory_for_the_report)
    memory_for_the_report.reset(new (std::nothrow) char[kReportMemory]);
}

int ReportEscapedError(Platform& platform, Console& console,
                       const EscapedError& error) noexcept {
  try {
    if (platform.UnhandledFaultTakenOver(error.address)) return 1;
    console.WritePendingOutput();
    // A failure of this last write cannot be reported any better than the
    // error that is about to be; the report of that error goes out instead.
    console.ClearPendingIOCode();
    WriteReport(platform, error);
  } catch (...) {
    // Building the report ran out of memory (nothing else in it throws):
    // report the shortage, with the memory set aside for it.
    memory_for_the_report.reset();
    try {
      EOutOfMemory shortage;
      WriteReport(platform,
                  {shortage.ClassName(), shortage.Message(), error.address});
    } catch (...) {
      // Not even that could be built; the exit code still tells.
    }
  }
  return 1;
}

__attribute__((noinline)) int ReportOutOfMemory(Platform& platform,
                                                Console& console) noexcept {
  EOutOfMemory error;
  return ReportEscapedError(
      platform, console,
      {error.ClassName(), error.Message(),
       __builtin_extract_return_addr(__builtin_return_address(0))});
}

__attribute__((noinline)) int ReportForeignError(Platform& platform,
                                                 Console& console) noexcept {
  const void* address =
      __builtin_extract_return_addr(__builtin_return_address(0));
  std::u16string class_name;
  try {
    class_name = CurrentExceptionClassName();
  } catch (...) {
    return ReportOutOfMemory(platform, console);
  }
  return ReportEscapedError(platform, console, {class_name, u"", address});
}

}  // namespace sammelbilder
