// Reads random input, delivered by a fake device in random pieces with
// failed reads and ends in between, with a random sequence of ReadInteger and
// SkipLine, and holds every result, every recorded code and the number of
// device reads against the byte-at-a-time model.
//
// Header line: the first byte chooses the code pages (the same on both
// sides; a UTF-8 console on a Latin-1 system; a Latin-1 console on a UTF-8
// system), each further byte one operation: read a number, skip a line, or
// clear the recorded code as a CheckIO would.
#include <cstdint>
#include <string_view>

#include "console/input_channel.h"
#include "fuzz/fuzz_text.h"
#include "fuzz/input_model.h"
#include "fuzz/input_script.h"
#include "tests/fake_platform.h"

namespace sammelbilder {
namespace {

struct CodePages {
  uint32_t console;
  uint32_t system;
};

constexpr CodePages kCodePages[] = {{code_page::kUtf8, code_page::kUtf8},
                                    {code_page::kUtf8, kLatin1},
                                    {kLatin1, code_page::kUtf8}};

void Compare(const FakePlatform& platform, IOCode pending,
             const InputModel& model) {
  Require(pending == model.pending, "the recorded code is the model's");
  Require(platform.read_calls == model.device_reads,
          "the device is read exactly when a byte is needed");
}

}  // namespace
}  // namespace sammelbilder

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sammelbilder;
  FuzzInput input(data, size);
  if (input.header.empty()) return -1;
  CodePages pages =
      kCodePages[static_cast<uint8_t>(input.header[0]) % std::size(kCodePages)];
  InputScript script = MakeInputScript(input.stream, input.control);

  FakePlatform platform;
  platform.reads = script.reads;
  platform.input_type = pages.console == pages.system ? DeviceType::kPipe
                                                      : DeviceType::kCharacter;
  platform.console_code_page = pages.console;
  platform.system_code_page = pages.system;
  IOCode pending = io_code::kNone;
  InputChannel channel(platform, pages.system, pending);
  InputModel model(script, pages.console, pages.system);

  for (char operation : input.header.substr(1)) {
    switch (static_cast<uint8_t>(operation) % 3) {
      case 0:
        Require(channel.ReadInteger() == model.ReadInteger(),
                "ReadInteger yields the model's number");
        break;
      case 1:
        channel.SkipLine();
        model.SkipLine();
        break;
      case 2:
        pending = model.pending = io_code::kNone;
        break;
    }
    Compare(platform, pending, model);
  }
  return 0;
}
