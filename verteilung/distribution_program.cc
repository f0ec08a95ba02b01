#include "verteilung/distribution_program.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <variant>

#include "console/console.h"
#include "console/decimal_text.h"
#include "console/errors.h"
#include "console/integer_syntax.h"
#include "simulator/program_shell.h"
#include "simulator/report.h"
#include "simulator/run_rules.h"
#include "verteilung/decimal_comma.h"
#include "verteilung/distribution_picture.h"
#include "verteilung/distribution_report.h"
#include "verteilung/distribution_runs.h"
#include "verteilung/error_line.h"
#include "verteilung/expectation.h"
#include "verteilung/expectation_model.h"
#include "verteilung/histogram.h"
#include "verteilung/histogram_text.h"
#include "verteilung/model_options.h"
#include "verteilung/number_rules.h"
#include "verteilung/output_file.h"
#include "verteilung/program_options.h"
#include "verteilung/run_statistics.h"
#include "verteilung/svg_picture.h"
#include "verteilung/texts.h"

namespace sammelbilder {
namespace {

// The histogram's width where standard output is no terminal.
constexpr unsigned kHistogramWidth = 60;
// A terminal at least this high shows the whole output.
constexpr unsigned kLowestFittedTerminal = 24;

// The end of the input while a number was asked for: exit code 1.
struct InputEnded {
  std::u16string name;
};

int32_t CheckedNumber(const NumberRule& rule, std::u16string_view text) {
  std::u16string problem;
  const std::optional<int32_t> value = NumberUnderRule(rule, text, problem);
  if (!value) throw UsageError{std::move(problem), false};
  return *value;
}

// Asks on standard error until a line holds a number of the rule's range;
// a line that holds none says why and asks again, a blank one asks again.
// Where standard input is no terminal, the answer is shown after the
// prompt, as typing would have shown it.
int32_t AskForNumber(Platform& platform, Console& console,
                     std::u16string_view prompt, const NumberRule& rule) {
  const bool echo = platform.QueryDeviceType(platform.StandardHandle(
                        StandardStream::kInput)) != DeviceType::kCharacter;
  for (;;) {
    WriteErrorText(platform, prompt);
    std::u16string line;
    const bool read = console.ReadLine(line);
    console.CheckIO();
    if (!read) {
      WriteErrorText(platform, u"\r\n");
      throw InputEnded{std::u16string(rule.name)};
    }
    if (echo) WriteErrorLine(platform, line);
    const size_t first = line.find_first_not_of(u" \t");
    if (first == std::u16string::npos) continue;
    const size_t last = line.find_last_not_of(u" \t");
    const std::u16string text = line.substr(first, last - first + 1);
    std::u16string problem;
    if (const std::optional<int32_t> value =
            NumberUnderRule(rule, text, problem))
      return *value;
    WriteErrorLine(platform, problem);
  }
}

SimulationNumbers ObtainNumbers(Platform& platform, Console& console,
                                const ProgramOptions& options) {
  SimulationNumbers numbers;
  if (options.numbers.empty()) {
    numbers.album_size =
        AskForNumber(platform, console, texts::kPromptAlbum, AlbumRule());
    numbers.pack_size =
        AskForNumber(platform, console, texts::kPromptPack, PackRule());
    numbers.run_count =
        AskForNumber(platform, console, texts::kPromptRuns, RunsRule());
    return numbers;
  }
  numbers.album_size = CheckedNumber(AlbumRule(), options.numbers[0]);
  numbers.pack_size = CheckedNumber(PackRule(), options.numbers[1]);
  numbers.run_count = CheckedNumber(RunsRule(), options.numbers[2]);
  return numbers;
}

// How many classes the console's histogram has: as asked, else as many as
// leave the whole output on a terminal of at least 24 lines, counting the
// lines of `above` that the terminal's width wraps.
unsigned ConsoleClasses(Platform& platform, const std::optional<int32_t>& asked,
                        const std::vector<std::u16string>& above) {
  if (asked) return static_cast<unsigned>(*asked);
  const unsigned rows = platform.StandardOutputRows();
  const unsigned columns = platform.StandardOutputColumns();
  if (rows < kLowestFittedTerminal || columns == 0) return kDefaultClasses;
  // The report's four lines, a blank line, the two folded
  // rows, and the line the shell's prompt takes after the program.
  unsigned used = 4 + 1 + 2 + 1;
  for (const std::u16string& line : above)
    used += std::max<unsigned>(
        1, static_cast<unsigned>((line.size() + columns - 1) / columns));
  if (used + 1 > rows) return 1;
  return std::min(kDefaultClasses, rows - used);
}

void WriteTextReport(Platform& platform, Console& console,
                     const ProgramOptions& options,
                     const std::optional<int32_t>& classes,
                     const PackDistribution& distribution,
                     const PackMoments& expectation,
                     const ReportModel& report) {
  std::vector<std::u16string> statistics =
      RunStatisticsLines(distribution, expectation, report);
  WriteLines(console, statistics);
  statistics.emplace_back(texts::kHistogramHeading);
  if (options.without_histogram) return;
  const unsigned columns = platform.StandardOutputColumns();
  // One column is left free on a terminal: a line that fills the last
  // column makes some consoles wrap on their own before the line end.
  const unsigned width = columns > 0 ? columns - 1 : kHistogramWidth;
  const BarGlyphs glyphs = BarGlyphsFor(platform, console.OutputCodePage());
  WriteLines(console, {u"", std::u16string(texts::kHistogramHeading)});
  WriteLines(console,
             HistogramLines(
                 MakeHistogram(distribution,
                               ConsoleClasses(platform, classes, statistics)),
                 width, glyphs));
}

// The picture alone on standard output, its UTF-8 bytes as they are.
void WritePictureToStandardOutput(Platform& platform,
                                  const std::string& bytes) {
  const IOCode code = platform.WriteDevice(
      platform.StandardHandle(StandardStream::kOutput),
      reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (code != io_code::kNone) Raise(IOErrorForCode(code));
}

// The table in a file: the system's code page and line end, in pieces.
void WriteCsvFile(Platform& platform, OutputFile& file,
                  const PackDistribution& distribution) {
  const uint32_t code_page = platform.SystemCodePage();
  const std::u16string line_end(platform.TextFileLineEnd());
  std::u16string pending;
  CsvTableLines(distribution, [&](std::u16string_view line) {
    pending += line;
    pending += line_end;
    if (pending.size() >= 1 << 16) {
      file.Write(platform.EncodeText(code_page, pending));
      pending.clear();
    }
  });
  file.Write(platform.EncodeText(code_page, pending));
}

// The options of the model as checked, or the line that refuses them.
ModelOptions CheckedModelOptions(const ProgramOptions& options) {
  auto model = ReadModelOptions(options);
  if (auto* problem = std::get_if<OptionProblem>(&model))
    throw std::move(problem->error);
  return std::get<ModelOptions>(model);
}

void RunDistribution(Platform& platform, Console& console,
                     const ProgramOptions& options) {
  // Whatever can be checked before the numbers are asked for.
  std::optional<int32_t> classes;
  if (options.classes) classes = CheckedNumber(ClassesRule(), *options.classes);
  if (options.present)
    CheckedNumber(PresentRule(kLargestAlbum), *options.present);
  const ModelOptions model = CheckedModelOptions(options);
  const SimulationNumbers numbers = ObtainNumbers(platform, console, options);
  const uint32_t present =
      options.present ? static_cast<uint32_t>(CheckedNumber(
                            PresentRule(numbers.album_size), *options.present))
                      : 0;
  if (auto misfit = ModelMisfit(model, numbers)) throw std::move(misfit->error);
  const bool csv_out = options.csv == kStandardOutputName;
  const bool svg_out = options.svg == kStandardOutputName;
  std::unique_ptr<OutputFile> csv_file, svg_file;
  if (options.csv && !csv_out)
    csv_file = std::make_unique<OutputFile>(platform, *options.csv);
  if (options.svg && !svg_out)
    svg_file = std::make_unique<OutputFile>(platform, *options.svg);
  uint64_t pictures_ordered = 0;
  const PackDistribution distribution =
      model.plain() && !model.runs.start_seed
          ? MakeDistributionRuns(platform, numbers, present)
          : MakeDistributionRuns(platform, numbers, present, model.runs,
                                 &pictures_ordered);
  const ModelTextbook textbook = TextbookFor(numbers, present, model);
  if (csv_out) {
    const std::u16string line_end(platform.TextFileLineEnd());
    CsvTableLines(distribution, [&](std::u16string_view line) {
      console.WriteText(line);
      console.WriteText(line_end);
      console.CheckIO();
    });
  } else if (svg_out) {
    WritePictureToStandardOutput(
        platform,
        PictureOfModel(numbers, present, model, textbook, distribution));
  } else {
    if (const auto stream = StreamLine(model)) WriteLines(console, {*stream});
    WriteReport(console, distribution.Statistics(), numbers.run_count);
    const ReportModel report = ReportModelFor(numbers, present, model, textbook,
                                              distribution, pictures_ordered);
    WriteTextReport(platform, console, options, classes, distribution,
                    textbook.expectation, report);
  }
  if (csv_file) WriteCsvFile(platform, *csv_file, distribution);
  if (svg_file)
    svg_file->Write(
        PictureOfModel(numbers, present, model, textbook, distribution));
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
  console.ClearPendingIOCode();
  WriteErrorLine(platform, text);
}

std::u16string ProgramLine(std::u16string_view message) {
  return std::u16string(texts::kProgramName) + u": " + std::u16string(message);
}

// Everything up to the exit code; an error or wrong usage ends the work
// with one line on standard error, a reader of standard output that went
// away ends it quietly.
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
      RunDistribution(platform, console, options);
    }
    // Here, not at process end, so that a reader gone is told apart.
    console.Close();
    console.CheckIO();
    return 0;
  } catch (const UsageError& error) {
    EndWithErrorLine(
        platform, console,
        ProgramLine(error.message + (error.hint_at_help
                                         ? std::u16string(texts::kSeeHelp)
                                         : std::u16string())));
    return 2;
  } catch (const InputEnded& ended) {
    EndWithErrorLine(
        platform, console,
        ProgramLine(std::u16string(texts::kInputEnded) + ended.name));
    return 1;
  } catch (const EInOutError& error) {
    // A pipe whose reader closed: 232 as the system tells it, 233 where a
    // pipe was never or is no longer connected (as Wine tells it), 109 for
    // a pipe that broke.
    if (error.code() == io_code::kNoData || error.code() == 233 ||
        error.code() == io_code::kBrokenPipe) {
      console.DiscardPendingOutput();
      console.ClearPendingIOCode();
      return platform.EndForGoneReader();
    }
    EndWithErrorLine(platform, console, ProgramLine(error.Message()));
    return 1;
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
  return RunInProgramShell(platform, [&](Console& console) {
    const int exit_code = RunReportingErrors(platform, console, argc, argv);
    // A console window made for the program alone would close at once.
    if (platform.ConsoleClosesWithProgram()) {
      console.SkipLine();
      console.CheckIO();
    }
    return exit_code;
  });
}

}  // namespace sammelbilder
