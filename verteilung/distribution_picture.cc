/*
 * Gathers what the histogram picture shows from a finished distribution and has SvgPicture draw
 * it. RunsContent fills the part that comes from the runs: title, bars, quantiles and mean.
 * Picture and ModelPicture both start from it and add the textbook's part, which ModelPicture
 * takes whole from the expectation it is handed, while Picture works out the survival itself.
 */
#include "verteilung/distribution_picture.h"

#include "console/decimal_text.h"
#include "verteilung/distribution_report.h"
#include "verteilung/histogram.h"
#include "verteilung/run_statistics.h"
#include "verteilung/svg_picture.h"
#include "verteilung/texts.h"

namespace sammelbilder {
namespace {

// The picture's bars.
constexpr unsigned kPictureClasses = 40;

std::u16string PictureTitle(const SimulationNumbers& numbers,
                            uint32_t present) {
  std::u16string title = GroupedInteger(numbers.album_size) +
                         std::u16string(texts::kTitlePictures);
  if (present > 0)
    title += GroupedInteger(present) + std::u16string(texts::kTitlePresent);
  return title + GroupedInteger(numbers.pack_size) +
         std::u16string(texts::kTitlePack) + GroupedInteger(numbers.run_count) +
         std::u16string(numbers.run_count == 1 ? texts::kTitleOneRun
                                               : texts::kTitleRuns);
}

}  // namespace

// The last argument is the number of missing pictures: 640 with 600 present asks for 40. The
// subtraction is unsigned, so `present` must not exceed the album size.
PackMoments ExpectationFor(const SimulationNumbers& numbers, uint32_t present) {
  const auto album = static_cast<uint32_t>(numbers.album_size);
  return ExpectedPacks(album, static_cast<uint32_t>(numbers.pack_size),
                       album - present);
}

// The picture's content but the textbook's.
static PictureContent RunsContent(const SimulationNumbers& numbers,
                                  uint32_t present,
                                  const PackDistribution& distribution) {
  PictureContent content;
  content.title = PictureTitle(numbers, present);
  content.histogram = MakeHistogram(distribution, kPictureClasses);
  const uint64_t runs = distribution.run_count();
  // Each quantile is set only if RunsTellShare accepts this number of runs for it; otherwise the
  // field stays as PictureContent made it.
  if (RunsTellShare(runs, 50))
    content.median = PacksCoveringShare(distribution, 50);
  if (RunsTellShare(runs, 90))
    content.point_90 = PacksCoveringShare(distribution, 90);
  if (RunsTellShare(runs, 99))
    content.point_99 = PacksCoveringShare(distribution, 99);
  content.mean = MomentsOf(distribution).mean;
  return content;
}

std::string Picture(const SimulationNumbers& numbers, uint32_t present,
                    const PackDistribution& distribution,
                    const PackMoments& expectation) {
  PictureContent content = RunsContent(numbers, present, distribution);
  content.expectation = expectation.mean;
  // Above kLargestExactAlbum the picture gets the textbook mean but no survival.
  if (static_cast<uint32_t>(numbers.album_size) <= kLargestExactAlbum)
    content.textbook_survival =
        PackSurvival(static_cast<uint32_t>(numbers.album_size),
                     static_cast<uint32_t>(numbers.pack_size),
                     static_cast<uint32_t>(numbers.album_size) - present);
  return SvgPicture(content);
}

std::string ModelPicture(const SimulationNumbers& numbers, uint32_t present,
                         const PackDistribution& distribution,
                         const std::optional<ModelExpectation>& expectation,
                         const DistributionModel& model) {
  PictureContent content = RunsContent(numbers, present, distribution);
  // Each part brings its own separator in front, so any of them can be left out; a plain model
  // leaves `words` empty and the title unchanged.
  std::u16string words;
  if (model.without_doubles) {
    words += texts::kTitleWithoutDoubles;
    content.textbook_label = u"Packungen ohne Doppelte";
  }
  if (model.collectors > 1)
    words += u", " + GroupedInteger(model.collectors) +
             std::u16string(texts::kTitleCollectors);
  if (model.order_rest > 0)
    words += u", " + GroupedInteger(model.order_rest) +
             std::u16string(texts::kTitleOrdered);
  // PictureTitle puts kTitlePack into every title, so the search finds it. The words go in before
  // its last two characters, which then separate them from the run count: "5 pro Packung" + " ohne
  // Doppelte" + ", 1000 Läufe". A change to the end of kTitlePack must keep this in step.
  const size_t pack_end = content.title.find(texts::kTitlePack);
  content.title.insert(pack_end + texts::kTitlePack.size() - 2, words);
  if (expectation) {
    content.expectation = expectation->moments.mean;
    content.textbook_survival = expectation->survival;
  }
  return SvgPicture(content);
}

}  // namespace sammelbilder
