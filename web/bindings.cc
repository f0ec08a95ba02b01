// The functions the page's worker calls: the fields in, the status and the
// texts of the result out. Fields come as UTF-16 code units, exactly as the
// page holds them; texts go out as UTF-8.
#include <emscripten/emscripten.h>

#include <atomic>
#include <cstdint>
#include <iterator>
#include <new>
#include <string>
#include <variant>

#include "console/errors.h"
#include "console/utf8.h"
#include "web/page_inputs.h"
#include "web/page_result.h"
#include "web/platform-web.h"

namespace {

using namespace sammelbilder;

enum Text { kField, kSentence, kReport, kLines, kCsv, kSvg, kTextCount };
std::string texts[kTextCount];

// The fields in the order the worker hands them over, each named as the
// page and its address name it. A field not handed over is empty.
constexpr const char* kFieldNames[] = {
    "album",    "packung",     "laeufe",  "vorhanden", "ohnedoppelte", "preis",
    "nachkauf", "einzelpreis", "sammler", "packungen", "startwert"};
constexpr int kFieldCount = std::size(kFieldNames);
std::u16string fields[kFieldCount];

std::atomic<uint64_t> runs_done{0};

const char* FieldName(PageField field) {
  return kFieldNames[static_cast<int>(field)];
}

PageInputs InputsOfFields() {
  PageInputs inputs;
  inputs.album = fields[0];
  inputs.pack = fields[1];
  inputs.runs = fields[2];
  inputs.present = fields[3];
  // The box ticked: the worker hands over "1".
  inputs.without_doubles = !fields[4].empty();
  inputs.pack_price = fields[5];
  inputs.order_rest = fields[6];
  inputs.picture_price = fields[7];
  inputs.collectors = fields[8];
  inputs.packs = fields[9];
  inputs.start_seed = fields[10];
  return inputs;
}

}  // namespace

// The worker's own function: tells the page how many runs are done.
EM_JS(void, sb_between_pieces, (double runs_done),
      { Module["zwischenstand"](runs_done); });

extern "C" {

// Field `which` (kFieldNames) holds `length` code units from `text`.
EMSCRIPTEN_KEEPALIVE void sb_field(int which, const char16_t* text,
                                   int length) {
  if (which >= 0 && which < kFieldCount)
    fields[which].assign(text, static_cast<size_t>(length));
}

// Computes the fields handed over (and then empties them): 0 for a result,
// 1 for a wrong field (its name and sentence are texts 0 and 1), 2 for an
// error of the work itself (its sentence is text 1).
EMSCRIPTEN_KEEPALIVE int sb_compute(int thread_count) {
  for (std::string& text : texts) text.clear();
  runs_done = 0;
  const std::variant<PageNumbers, FieldError> read =
      ReadPageInputs(InputsOfFields());
  for (std::u16string& field : fields) field.clear();
  if (auto* error = std::get_if<FieldError>(&read)) {
    texts[kField] = FieldName(error->field);
    texts[kSentence] = EncodeUtf8(error->sentence);
    return 1;
  }
  PageRunsSetup setup;
  setup.thread_count = static_cast<unsigned>(thread_count);
  setup.runs_done = &runs_done;
  setup.between_pieces = [](uint64_t done) {
    sb_between_pieces(static_cast<double>(done));
  };
  TheWebPlatform().SetProcessorCount(setup.thread_count);
  try {
    PageResult result = MakePageResult(std::get<PageNumbers>(read), setup);
    texts[kReport] = std::move(result.report);
    texts[kLines] = std::move(result.distribution_lines);
    texts[kCsv] = std::move(result.csv);
    texts[kSvg] = std::move(result.svg);
    return 0;
  } catch (const EOutOfMemory&) {
  } catch (const std::bad_alloc&) {
  }
  texts[kSentence] = "Für diese Zahlen reicht der Speicher des Browsers nicht.";
  return 2;
}

EMSCRIPTEN_KEEPALIVE const char* sb_text(int which) {
  return texts[which].c_str();
}

EMSCRIPTEN_KEEPALIVE int sb_text_length(int which) {
  return static_cast<int>(texts[which].size());
}

// Where the count of runs done stands, for a page that shares the memory.
EMSCRIPTEN_KEEPALIVE uintptr_t sb_runs_done_address() {
  return reinterpret_cast<uintptr_t>(&runs_done);
}

}  // extern "C"
