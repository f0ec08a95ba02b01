#include "verteilung/distribution_picture.h"

#include <string>

#include "console/decimal_text.h"
#include "verteilung/histogram.h"
#include "verteilung/run_statistics.h"
#include "verteilung/texts.h"

namespace sammelbilder {
namespace {

std::u16string PictureTitle(const SimulationNumbers& numbers,
                            uint32_t present) {
  std::u16string title =
      DecimalText(numbers.album_size) + std::u16string(texts::kTitlePictures);
  if (present > 0)
    title += DecimalText(present) + std::u16string(texts::kTitlePresent);
  return title + DecimalText(numbers.pack_size) +
         std::u16string(texts::kTitlePack) + DecimalText(numbers.run_count) +
         std::u16string(texts::kTitleRuns);
}

}  // namespace

PackMoments ExpectationFor(const SimulationNumbers& numbers, uint32_t present) {
  if (numbers.album_size == 0) return {1, 0};
  const auto album = static_cast<uint32_t>(numbers.album_size);
  return ExpectedPacks(album, static_cast<uint32_t>(numbers.pack_size),
                       album - present);
}

PictureContent DistributionPicture(
    const SimulationNumbers& numbers, uint32_t present,
    const PackDistribution& distribution,
    const std::optional<PackMoments>& expectation) {
  PictureContent content;
  content.title = PictureTitle(numbers, present);
  content.classes = HistogramClasses(distribution);
  content.run_count = distribution.run_count();
  if (!distribution.empty()) {
    content.median = PacksCoveringShare(distribution, 50);
    content.point_90 = PacksCoveringShare(distribution, 90);
    content.point_99 = PacksCoveringShare(distribution, 99);
    if (expectation) content.expectation = expectation->mean;
  }
  return content;
}

}  // namespace sammelbilder
