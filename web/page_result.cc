#include "web/page_result.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/errors.h"
#include "simulator/report.h"
#include "verteilung/distribution_picture.h"
#include "verteilung/distribution_report.h"
#include "verteilung/model_options.h"
#include "verteilung/number_rules.h"
#include "web/platform-web.h"

namespace sammelbilder {
namespace {

// What `write` puts on standard output, through the console's own channel.
template <typename Write>
std::string Written(Write write) {
  WebPlatform& platform = TheWebPlatform();
  platform.TakeOutput();
  {
    Console console(platform);
    write(console);
    console.Close();
  }
  return platform.TakeOutput();
}

// The report as the console program ends it: an error raised on the way
// (0/0 for no run) is its last line, "ClassName: message".
std::string ReportText(const PackDistribution& distribution, int32_t runs) {
  return Written([&](Console& console) {
    try {
      WriteReport(console, distribution.Statistics(), runs);
    } catch (const Exception& error) {
      console.WriteText(error.ClassName());
      console.WriteText(u": ");
      console.WriteText(error.Message());
      console.WriteLineEnd();
    }
  });
}

// Whether sammelbilder-verteilung takes the numbers: its rules ask at least
// one picture, one per pack and one run.
bool DistributionTakes(const SimulationNumbers& numbers) {
  const auto within = [](const NumberRule& rule, int32_t value) {
    return value >= rule.lowest && value <= rule.highest;
  };
  return within(AlbumRule(), numbers.album_size) &&
         within(PackRule(), numbers.pack_size) &&
         within(RunsRule(), numbers.run_count);
}

}  // namespace

PageResult MakePageResult(const PageNumbers& page, const PageRunsSetup& setup) {
  uint64_t pictures_ordered = 0;
  PageRunsSetup runs_setup = setup;
  runs_setup.pictures_ordered = &pictures_ordered;
  const PackDistribution distribution = MakePageRuns(page, runs_setup);
  const ModelOptions& model = page.model;
  PageResult result;
  if (model.main_program_runs()) {
    result.report = ReportText(distribution, page.numbers.run_count);
  } else {
    // Runs the main program does not make: the report as the
    // distribution program writes it, after the line that names the
    // stream.
    result.report = Written([&](Console& console) {
      if (const auto stream = StreamLine(model)) WriteLines(console, {*stream});
      WriteReport(console, distribution.Statistics(), page.numbers.run_count);
    });
  }
  if (!DistributionTakes(page.numbers)) return result;
  const ModelTextbook textbook = TextbookFor(page.numbers, page.present, model);
  const ReportModel report =
      ReportModelFor(page.numbers, page.present, model, textbook, distribution,
                     pictures_ordered);
  result.distribution_lines = Written([&](Console& console) {
    WriteLines(console,
               RunStatisticsLines(distribution, textbook.expectation, report));
  });
  const std::u16string line_end(TheWebPlatform().TextFileLineEnd());
  result.csv = Written([&](Console& console) {
    CsvTableLines(distribution, [&](std::u16string_view line) {
      console.WriteText(line);
      console.WriteText(line_end);
      console.CheckIO();
    });
  });
  result.svg =
      PictureOfModel(page.numbers, page.present, model, textbook, distribution);
  return result;
}

}  // namespace sammelbilder
