// The functions the page's worker calls: the four fields in, the status and
// the texts of the result out. Fields come as UTF-16 code units, exactly as
// the page holds them; texts go out as UTF-8.
#include <emscripten/emscripten.h>

#include <atomic>
#include <cstdint>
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

std::atomic<uint64_t> runs_done{0};

const char* FieldName(PageField field) {
  switch (field) {
    case PageField::kAlbum:
      return "album";
    case PageField::kPack:
      return "packung";
    case PageField::kRuns:
      return "laeufe";
    case PageField::kPresent:
      break;
  }
  return "vorhanden";
}

}  // namespace

// The worker's own function: tells the page how many runs are done.
EM_JS(void, sb_between_pieces, (double runs_done),
      { Module["zwischenstand"](runs_done); });

extern "C" {

// 0 for a result, 1 for a wrong field (its name and sentence are texts 0
// and 1), 2 for an error of the work itself (its sentence is text 1).
EMSCRIPTEN_KEEPALIVE int sb_compute(const char16_t* album, int album_length,
                                    const char16_t* pack, int pack_length,
                                    const char16_t* runs, int runs_length,
                                    const char16_t* present, int present_length,
                                    int thread_count) {
  for (std::string& text : texts) text.clear();
  runs_done = 0;
  auto read = ReadPageInputs({{album, size_t(album_length)},
                              {pack, size_t(pack_length)},
                              {runs, size_t(runs_length)},
                              {present, size_t(present_length)}});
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
