#include "verteilung/distribution_program.h"

#include <memory>
#include <new>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/decimal_text.h"
#include "console/errors.h"
#include "console/integer_syntax.h"
#include "simulator/last_resort_report.h"
#include "simulator/number_prompts.h"
#include "simulator/report.h"
#include "simulator/run_rules.h"
#include "verteilung/distribution_picture.h"
#include "verteilung/distribution_report.h"
#include "verteilung/distribution_runs.h"
#include "verteilung/error_line.h"
#include "verteilung/expectation.h"
#include "verteilung/histogram.h"
#include "verteilung/histogram_text.h"
#include "verteilung/picture_file.h"
#include "verteilung/program_options.h"
#include "verteilung/run_statistics.h"
#include "verteilung/svg_picture.h"
#include "verteilung/texts.h"

namespace sammelbilder {
namespace {

// The histogram's width where standard output is no terminal.
constexpr unsigned kHistogramWidth = 60;

SimulationNumbers ObtainNumbers(Console& console,
                                const ProgramOptions& options) {
  if (options.numbers.empty()) return AskForSimulationNumbers(console);
  SimulationNumbers numbers;
  numbers.album_size = TextToInteger(options.numbers[0]);
  numbers.pack_size = TextToInteger(options.numbers[1]);
  numbers.run_count = TextToInteger(options.numbers[2]);
  return numbers;
}

uint32_t PresentPictures(const ProgramOptions& options, int32_t album_size) {
  const int32_t present = options.present.value_or(0);
  if (present < 0 || present > album_size)
    throw UsageError{std::u16string(texts::kPresentRange) +
                     DecimalText(album_size) +
                     std::u16string(texts::kPresentRangeEnd)};
  return static_cast<uint32_t>(present);
}

void WritePicture(PictureFile& file, const SimulationNumbers& numbers,
                  uint32_t present, const PackDistribution& distribution,
                  const std::optional<PackMoments>& expectation) {
  file.Write(SvgPicture(
      DistributionPicture(numbers, present, distribution, expectation)));
}

void WriteTextReport(Platform& platform, Console& console,
                     const SimulationNumbers& numbers,
                     const PackDistribution& distribution,
                     const PackMoments& expectation) {
  WriteReport(console, distribution.Statistics(), numbers.run_count);
  if (distribution.empty()) return;
  WriteRunStatistics(console, distribution, expectation);
  const unsigned columns = platform.StandardOutputColumns();
  // One column is left free on a terminal: a line that fills the last
  // column makes some consoles wrap on their own before the line end.
  const unsigned width = columns > 0 ? columns - 1 : kHistogramWidth;
  const BarGlyphs glyphs = BarGlyphsFor(platform, console.OutputCodePage());
  WriteHistogram(console,
                 HistogramLines(HistogramClasses(distribution),
                                distribution.run_count(), width, glyphs));
}

void RunDistribution(Platform& platform, Console& console,
                     const ProgramOptions& options,
                     const SimulationNumbers& numbers) {
  CheckAlbumSize(numbers.album_size);
  const uint32_t present = PresentPictures(options, numbers.album_size);
  std::unique_ptr<PictureFile> picture;
  if (options.svg_path)
    picture = std::make_unique<PictureFile>(platform, *options.svg_path);
  const PackDistribution distribution =
      MakeDistributionRuns(platform, numbers, present);
  if (options.csv) {
    WriteCsvTable(console, distribution, platform.TextFileLineEnd());
    return;
  }
  std::optional<PackMoments> expectation;
  if (!distribution.empty()) expectation = ExpectationFor(numbers, present);
  WriteTextReport(platform, console, numbers, distribution,
                  expectation.value_or(PackMoments{}));
  if (picture)
    WritePicture(*picture, numbers, present, distribution, expectation);
}

void WriteHelp(Console& console) {
  for (std::u16string_view line : texts::kHelp) {
    console.WriteText(line);
    console.WriteLineEnd();
    console.CheckIO();
  }
}

void WriteVersion(Console& console) {
  console.WriteText(std::u16string(texts::kProgramName) + u" " +
                    u"" SAMMELBILDER_VERSION);
  console.WriteLineEnd();
  console.CheckIO();
}

// What stood on standard output comes out before the line on standard
// error that ends the work.
void EndWithErrorLine(Platform& platform, Console& console,
                      std::u16string_view text) {
  console.WritePendingOutput();
  console.CheckIO();
  WriteErrorLine(platform, text);
}

// Everything up to the exit code; an error or wrong usage ends the work
// with one line on standard error.
int RunReportingErrors(Platform& platform, Console& console, int argc,
                       char** argv) {
  try {
    const ProgramOptions options =
        ParseProgramOptions(platform.CommandLineArguments(argc, argv));
    if (options.help) {
      WriteHelp(console);
    } else if (options.version) {
      WriteVersion(console);
    } else {
      RunDistribution(platform, console, options,
                      ObtainNumbers(console, options));
    }
    return 0;
  } catch (const UsageError& error) {
    EndWithErrorLine(platform, console,
                     std::u16string(texts::kProgramName) + u": " +
                         error.message + std::u16string(texts::kSeeHelp));
    return 2;
  } catch (const Exception& error) {
    EndWithErrorLine(platform, console,
                     std::u16string(error.ClassName()) + u": " +
                         std::u16string(error.Message()));
    return 1;
  } catch (const std::bad_alloc&) {
    EOutOfMemory error;
    EndWithErrorLine(platform, console,
                     std::u16string(error.ClassName()) + u": " +
                         std::u16string(error.Message()));
    return 1;
  }
}

}  // namespace

int RunDistributionProgram(Platform& platform, int argc, char** argv) {
  platform.InitializeProcess();
  SetAsideMemoryForTheReport();
  Console console(platform);
  int exit_code = 0;
  int escaped = ReportingEscapedErrors(platform, console, [&] {
    exit_code = RunReportingErrors(platform, console, argc, argv);
    // A console window made for the program alone would close at once.
    if (platform.ConsoleClosesWithProgram()) {
      console.SkipLine();
      console.CheckIO();
    }
  });
  if (escaped != 0) {
    console.Close();
    return escaped;
  }
  // The last pending bytes that do not reach the device make no success.
  escaped = ReportingEscapedErrors(platform, console, [&] {
    console.Close();
    console.CheckIO();
  });
  return escaped != 0 ? escaped : exit_code;
}

}  // namespace sammelbilder
