#include "web/page_result.h"

#include <optional>

#include "console/console.h"
#include "console/errors.h"
#include "simulator/report.h"
#include "verteilung/distribution_picture.h"
#include "verteilung/distribution_report.h"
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

}  // namespace

PageResult MakePageResult(const PageNumbers& page, const PageRunsSetup& setup) {
  const PackDistribution distribution = MakePageRuns(page, setup);
  PageResult result;
  result.report = ReportText(distribution, page.numbers.run_count);
  std::optional<PackMoments> expectation;
  if (!distribution.empty()) {
    expectation = ExpectationFor(page.numbers, page.present);
    result.distribution_lines = Written([&](Console& console) {
      WriteRunStatistics(console, distribution, *expectation);
    });
  }
  result.csv = Written([&](Console& console) {
    WriteCsvTable(console, distribution, TheWebPlatform().TextFileLineEnd());
  });
  // No run asked for: the program stops at the report's 0/0, before the
  // picture.
  if (page.numbers.run_count != 0)
    result.svg = SvgPicture(DistributionPicture(page.numbers, page.present,
                                                distribution, expectation));
  return result;
}

}  // namespace sammelbilder
