// The histogram as a picture in SVG: bars, axes labelled in German, the
// median, the 90 % and 99 % points and the textbook expectation marked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "verteilung/histogram.h"

namespace sammelbilder {

struct PictureContent {
  std::u16string title;
  std::vector<HistogramClass> classes;
  uint64_t run_count = 0;
  // Where the marks stand, in packs; a mark without a value is left out.
  std::optional<int64_t> median, point_90, point_99;
  std::optional<double> expectation;
};

// The layout, in pixels: a picture of kPictureWidth × kPictureHeight with
// the bars in the plot area; the largest bar reaches its top.
inline constexpr int kPictureWidth = 800;
inline constexpr int kPictureHeight = 500;
inline constexpr int kPlotLeft = 80, kPlotRight = 780;
inline constexpr int kPlotTop = 80, kPlotBottom = 420;

// The whole SVG document, UTF-8.
std::string SvgPicture(const PictureContent& content);

}  // namespace sammelbilder
