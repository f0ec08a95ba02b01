// The histogram as a picture in SVG: bars on axes with ticks at 1, 2 or 5
// times a power of ten and light grid lines, the marked values as lines
// named in a legend beside the plot (so that no text lies on a line or on
// another text), the textbook distribution as a line over the bars, and a
// note of the runs beyond the folded tails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "verteilung/histogram.h"

namespace sammelbilder {

struct PictureContent {
  std::u16string title;
  Histogram histogram;
  // Where the marks stand, in packs; a mark without a value is left out.
  std::optional<int64_t> median, point_90, point_99;
  std::optional<double> mean, expectation;
  // S(k·pack) of the textbook distribution (PackSurvival); none when empty.
  std::vector<double> textbook_survival;
  // The legend's name of the textbook distribution: the model it is of.
  std::u16string textbook_label = u"unabhängige Ziehungen";
};

// The layout, in pixels: a picture of kPictureWidth × kPictureHeight, the
// plot area on the left, the legend to its right.
inline constexpr int kPictureWidth = 800;
inline constexpr int kPictureHeight = 500;
inline constexpr int kPlotLeft = 80, kPlotRight = 560;
inline constexpr int kPlotTop = 50, kPlotBottom = 420;
inline constexpr int kLegendLeft = 575;
inline constexpr int kFontSize = 12;
// A text's box from its font size: this much of the size per character (a
// sans-serif digit or letter is narrower on average), the size high.
inline constexpr double kCharacterWidth = 0.62;

// A step of 1, 2 or 5 × 10^k, at least `smallest`, that gives at most
// `most` ticks over `span`.
double TickStep(double span, int most, double smallest);

enum class Anchor { kStart, kMiddle, kEnd };

// A text by the box it takes, and where it is anchored (x, baseline).
struct TextBox {
  double left, top, right, bottom;
  std::u16string text;
  double x = 0, baseline = 0;
  Anchor anchor = Anchor::kStart;
  double size = kFontSize;
  bool turned = false;  // a quarter left about its middle, the box upright
};

// Everything the picture shows, in pixels, before it is written as SVG.
struct PictureLayout {
  double first_packs = 0, last_packs = 1;  // the x axis
  double top_share = 1;                    // the y axis, in %
  std::vector<double> x_ticks, y_ticks;    // in packs and in %
  std::vector<TextBox> texts;              // every text, by its box
  std::vector<double> mark_x;              // the marks' lines, top to bottom
  struct Bar {
    double left, right, top;
  };
  std::vector<Bar> bars;
  std::vector<std::pair<double, double>> textbook;  // the line's points
};

PictureLayout LayOutPicture(const PictureContent& content);

// The whole SVG document, UTF-8.
std::string SvgPicture(const PictureContent& content);

}  // namespace sammelbilder
