/*
 * Turns a histogram, its marked values and the textbook distribution into an SVG document in two
 * steps. LayOutPicture chooses both axes and then computes bars, line points, marks and text
 * boxes; SvgPicture calls it and writes the result out as elements, later ones painted over
 * earlier ones. Ticks stay in packs and percent while the rest is already in pixels, so SvgPicture
 * rebuilds the axis mappings for the ticks alone. Both functions call MarksOf and rely on its
 * fixed order to match lines, legend samples and labels.
 */
#include "verteilung/svg_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "console/decimal_text.h"
#include "console/utf8.h"
#include "verteilung/decimal_comma.h"

namespace sammelbilder {
namespace {

constexpr const char* kBarColour = "#3b6ea5";
constexpr const char* kGridColour = "#e2e2e2";
constexpr const char* kTextbookColour = "#111111";
constexpr int kTitleSize = 15;
constexpr int kMostXTicks = 8, kMostYTicks = 8;
constexpr double kLegendRow = 18;
// A plot shows at least this many packs, so that one class stands as a
// narrow bar.
constexpr double kNarrowestSpan = 10;

// How a mark's line and its legend sample are drawn; dashes is the value of stroke-dasharray. The
// five styles differ in dashes as well as in colour, so they can be told apart without colour.
struct MarkStyle {
  const char* colour;
  const char* dashes;
};
constexpr MarkStyle kMedianStyle{"#222222", "2 3"};
constexpr MarkStyle kMeanStyle{"#7b3fa0", "8 3 2 3"};
constexpr MarkStyle kPoint90Style{"#e07b00", "6 3"};
constexpr MarkStyle kPoint99Style{"#c41e1e", "10 4"};
constexpr MarkStyle kExpectationStyle{"#1a8a1a", "4 2"};

// A coordinate with one decimal. std::to_chars ignores the locale, so the separator is a point as
// SVG needs it, never a comma as in the picture's labels.
std::string Number(double value) {
  char digits[64];
  auto end = std::to_chars(digits, digits + sizeof digits, value,
                           std::chars_format::fixed, 1)
                 .ptr;
  return std::string(digits, end);
}

// Escapes what would break element content. Quotes stay as they are, so the result must not be put
// into an attribute value.
std::string Escaped(std::u16string_view text) {
  std::string escaped;
  for (char c : EncodeUtf8(text)) {
    if (c == '&')
      escaped += "&amp;";
    else if (c == '<')
      escaped += "&lt;";
    else if (c == '>')
      escaped += "&gt;";
    else
      escaped += c;
  }
  return escaped;
}

// An estimate, not a measurement: it counts UTF-16 units. Three characters at size 12 give 3 ×
// 0.62 × 12 = 22.32 pixels.
double TextWidth(std::u16string_view text, double size) {
  return static_cast<double>(text.size()) * kCharacterWidth * size;
}

// The box of a text whose baseline starts at, ends at or is centred on x.
TextBox BoxOf(double x, double baseline, std::u16string text, Anchor anchor,
              double size = kFontSize) {
  // Measured before the text is moved into the box below.
  const double width = TextWidth(text, size);
  const double left = anchor == Anchor::kStart    ? x
                      : anchor == Anchor::kMiddle ? x - width / 2
                                                  : x - width;
  return {left,
          baseline - size,
          left + width,
          baseline + 0.25 * size,
          std::move(text),
          x,
          baseline,
          anchor,
          size};
}

// Digits after the comma that a step of ticks needs.
int DecimalsFor(double step) {
  // For a step of 0.5 the logarithm is about -0.3, its floor -1, so one digit; for 20 the result
  // would be -1 and is raised to 0. The 1e-9 keeps a power of ten whose logarithm comes out a hair
  // too low from getting an extra digit.
  return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
}

struct Mark {
  std::u16string label;
  double packs;
  MarkStyle style;
};

// The order here is the order of the legend and of PictureLayout::mark_x. Calling it twice with
// the same content gives the same list, which SvgPicture depends on when it pairs marks with their
// positions by index.
std::vector<Mark> MarksOf(const PictureContent& content) {
  std::vector<Mark> marks;
  if (content.median)
    marks.push_back({u"Median: " + GroupedInteger(*content.median),
                     static_cast<double>(*content.median), kMedianStyle});
  if (content.mean)
    marks.push_back({u"Mittelwert: " + GroupedDecimal(*content.mean, 1),
                     *content.mean, kMeanStyle});
  if (content.point_90)
    marks.push_back({u"90 % der Läufe: " + GroupedInteger(*content.point_90),
                     static_cast<double>(*content.point_90), kPoint90Style});
  if (content.point_99)
    marks.push_back({u"99 % der Läufe: " + GroupedInteger(*content.point_99),
                     static_cast<double>(*content.point_99), kPoint99Style});
  if (content.expectation)
    marks.push_back({u"Erwartung: " + GroupedDecimal(*content.expectation, 2),
                     *content.expectation, kExpectationStyle});
  return marks;
}

// In percent; run_count must not be 0.
double Share(uint64_t runs, uint64_t run_count) {
  return 100.0 * static_cast<double>(runs) / static_cast<double>(run_count);
}

// The textbook chance, in %, that a run needs first .. last packs.
double TextbookShare(const std::vector<double>& survival, int64_t first,
                     int64_t last) {
  // Survival at k is the chance that more than k packs are needed: certain below 0, and taken as 0
  // past the end of the vector. The chance of first .. last is the drop between first - 1 and
  // last. With survivals of 1 at 1 pack and 0.90625 at 2, exactly 2 packs have 9.375 %.
  auto at = [&](int64_t k) {
    if (k < 0) return 1.0;
    return static_cast<size_t>(k) < survival.size()
               ? survival[static_cast<size_t>(k)]
               : 0.0;
  };
  // Rounding could make the difference slightly negative, which would put the point below the
  // axis.
  return 100.0 * std::max(0.0, at(first - 1) - at(last));
}

std::u16string RunsText(uint64_t runs) {
  return GroupedInteger(static_cast<int64_t>(runs)) +
         (runs == 1 ? u" Lauf" : u" Läufe");
}

}  // namespace

// Starts at the power of ten at or below span / most and tries ever larger steps until one fits.
// For a span of 10 and most 8 the power is 1: step 1 gives 10 intervals, too many, and step 2
// gives 5. The floor of 1e-12 keeps the logarithm finite for a span of 0; most must be positive.
double TickStep(double span, int most, double smallest) {
  double power =
      std::pow(10.0, std::floor(std::log10(std::max(span, 1e-12) / most)));
  for (;; power *= 10) {
    for (double factor : {1.0, 2.0, 5.0}) {
      const double step = factor * power;
      if (step >= smallest && span / step <= most) return step;
    }
  }
}

PictureLayout LayOutPicture(const PictureContent& content) {
  PictureLayout layout;
  const Histogram& histogram = content.histogram;
  const std::vector<Mark> marks = MarksOf(content);

  // The x axis: the classes and every mark, at least kNarrowestSpan packs.
  double low = 0, high = 1;
  // A class reaches half a pack beyond its first and last count, so a class of one count is one
  // pack wide and centred on it. Without classes the axis starts from 0 to 1 and is widened below.
  if (!histogram.classes.empty()) {
    low = static_cast<double>(histogram.classes.front().first_packs) - 0.5;
    high = static_cast<double>(histogram.classes.back().last_packs) + 0.5;
  }
  // A mark may lie outside the classes shown; the axis grows so that its line still falls inside
  // the plot.
  for (const Mark& mark : marks) {
    low = std::min(low, mark.packs - 0.5);
    high = std::max(high, mark.packs + 0.5);
  }
  // Widened evenly about the middle: 906 alone, at 905.5 to 906.5, becomes 901 to 911.
  if (high - low < kNarrowestSpan) {
    const double middle = (low + high) / 2;
    low = middle - kNarrowestSpan / 2;
    high = middle + kNarrowestSpan / 2;
  }
  layout.first_packs = low;
  layout.last_packs = high;
  const double pixels_per_pack = (kPlotRight - kPlotLeft) / (high - low);
  auto x_of = [&](double packs) {
    return kPlotLeft + (packs - low) * pixels_per_pack;
  };

  // Ticks on whole packs, far enough apart for their widest label.
  const double widest_label =
      TextWidth(GroupedInteger(static_cast<int64_t>(std::abs(high)) + 1),
                kFontSize) +
      12;
  // A smallest step of 1 keeps the ticks on whole packs, so that their labels can be printed as
  // integers.
  double step = TickStep(high - low, kMostXTicks, 1);
  // Allowing one interval fewer than now fit forces a larger step each time. Over 80000 packs a
  // step of 10000 is 60 pixels wide, but a label of seven characters needs 52.08 + 12 = 64.08;
  // with at most 7 intervals the step becomes 20000, or 120 pixels.
  while (step * pixels_per_pack < widest_label)
    step = TickStep(high - low, static_cast<int>((high - low) / step) - 1, 1);
  // The first tick is the first multiple of the step at or above the left end: for 901 and a step
  // of 2 it is 902.
  for (double tick = std::ceil(low / step) * step; tick <= high; tick += step)
    layout.x_ticks.push_back(tick);

  // The y axis: the largest share of a class or of the textbook line,
  // up to the first tick at or above it.
  double largest = 0;
  for (const HistogramClass& c : histogram.classes) {
    largest = std::max(largest, Share(c.runs, histogram.run_count));
    if (!content.textbook_survival.empty())
      largest = std::max(largest, TextbookShare(content.textbook_survival,
                                                c.first_packs, c.last_packs));
  }
  // With nothing to show, a top of 0 would make y_of divide by zero.
  if (largest <= 0) largest = 1;
  const double y_step = TickStep(largest, kMostYTicks, 0);
  // A largest share of 12.3 gives a step of 2 and 7 intervals, so the axis ends at 14. The 1e-9
  // avoids an empty extra interval when a quotient that should be whole comes out slightly above.
  const int y_count = static_cast<int>(std::ceil(largest / y_step - 1e-9));
  layout.top_share = y_step * y_count;
  // Multiplied rather than summed up, so that rounding errors do not accumulate; both 0 and the
  // top get a tick.
  for (int i = 0; i <= y_count; ++i) layout.y_ticks.push_back(i * y_step);
  auto y_of = [&](double share) {
    return kPlotBottom - share / layout.top_share * (kPlotBottom - kPlotTop);
  };

  for (const HistogramClass& c : histogram.classes) {
    // An empty class gets no bar, but the textbook line below still has a point for it.
    if (c.runs == 0) continue;
    layout.bars.push_back({x_of(static_cast<double>(c.first_packs) - 0.5),
                           x_of(static_cast<double>(c.last_packs) + 0.5),
                           y_of(Share(c.runs, histogram.run_count))});
  }
  if (!content.textbook_survival.empty()) {
    // One point per class, at its middle: a class of 5 to 8 packs has it at 6.5. It shows the
    // chance of the whole class, so it compares directly with the bar's height.
    for (const HistogramClass& c : histogram.classes)
      layout.textbook.emplace_back(
          x_of((static_cast<double>(c.first_packs) +
                static_cast<double>(c.last_packs)) /
               2),
          y_of(TextbookShare(content.textbook_survival, c.first_packs,
                             c.last_packs)));
  }
  for (const Mark& mark : marks) layout.mark_x.push_back(x_of(mark.packs));

  // The texts.
  layout.texts.push_back(BoxOf(kPictureWidth / 2.0, 28, content.title,
                               Anchor::kMiddle, kTitleSize));
  for (double tick : layout.x_ticks)
    layout.texts.push_back(BoxOf(x_of(tick), kPlotBottom + 20,
                                 GroupedInteger(static_cast<int64_t>(tick)),
                                 Anchor::kMiddle));
  const int decimals = DecimalsFor(y_step);
  for (double tick : layout.y_ticks)
    layout.texts.push_back(BoxOf(kPlotLeft - 8, y_of(tick) + 4,
                                 DecimalCommaText(tick, decimals),
                                 Anchor::kEnd));
  layout.texts.push_back(BoxOf((kPlotLeft + kPlotRight) / 2.0, kPlotBottom + 42,
                               u"Packungen bis zum vollen Album",
                               Anchor::kMiddle));
  {
    // Turned a quarter left about its middle: its box stands upright.
    const std::u16string label = u"Anteil der Läufe in %";
    const double middle = (kPlotTop + kPlotBottom) / 2.0;
    const double width = TextWidth(label, kFontSize);
    // Width and height are swapped because the text runs upwards. x and baseline stay 0 for this
    // box; SvgPicture derives the position from the edges instead.
    TextBox box{20 - kFontSize, middle - width / 2, 20 + 0.25 * kFontSize,
                middle + width / 2, label};
    box.turned = true;
    layout.texts.push_back(box);
  }
  // The legend's baselines start here and go down by kLegendRow. SvgPicture repeats this start and
  // step for the samples, so a change to either must be made in both places.
  double row = kPlotTop + 12;
  const double legend_text = kLegendLeft + 28;
  layout.texts.push_back(
      BoxOf(legend_text, row, u"Läufe je Klasse", Anchor::kStart));
  if (!content.textbook_survival.empty())
    layout.texts.push_back(BoxOf(legend_text, row += kLegendRow,
                                 content.textbook_label, Anchor::kStart));
  for (const Mark& mark : marks)
    layout.texts.push_back(
        BoxOf(legend_text, row += kLegendRow, mark.label, Anchor::kStart));
  if (histogram.runs_below + histogram.runs_above > 0 &&
      !histogram.classes.empty()) {
    // Half a row of extra space sets the note apart; it starts at kLegendLeft because it has no
    // sample beside it.
    row += kLegendRow / 2;
    layout.texts.push_back(BoxOf(kLegendLeft, row += kLegendRow,
                                 u"nicht gezeigt:", Anchor::kStart));
    // The limit is the last count not shown: when the first class starts at 518, the text says up
    // to 517.
    if (histogram.runs_below > 0)
      layout.texts.push_back(BoxOf(
          kLegendLeft, row += kLegendRow,
          u"bis " + GroupedInteger(histogram.classes.front().first_packs - 1) +
              u": " + RunsText(histogram.runs_below),
          Anchor::kStart));
    if (histogram.runs_above > 0)
      layout.texts.push_back(BoxOf(
          kLegendLeft, row += kLegendRow,
          u"ab " + GroupedInteger(histogram.classes.back().last_packs + 1) +
              u": " + RunsText(histogram.runs_above),
          Anchor::kStart));
  }
  return layout;
}

std::string SvgPicture(const PictureContent& content) {
  const PictureLayout layout = LayOutPicture(content);
  const std::vector<Mark> marks = MarksOf(content);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      std::to_string(kPictureWidth) + "\" height=\"" +
      std::to_string(kPictureHeight) + "\" viewBox=\"0 0 " +
      std::to_string(kPictureWidth) + " " + std::to_string(kPictureHeight) +
      "\" font-family=\"sans-serif\" font-size=\"" + std::to_string(kFontSize) +
      "\">\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  auto line = [&](double x1, double y1, double x2, double y2,
                  const std::string& style) {
    svg += "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" +
           Number(x2) + "\" y2=\"" + Number(y2) + "\" " + style + "/>\n";
  };
  const double span = layout.last_packs - layout.first_packs;
  // The same mappings as in LayOutPicture, rebuilt from the stored ends of the axes. They are for
  // ticks only; applying them to bars, textbook points or mark_x would convert pixels a second
  // time.
  auto x_of = [&](double packs) {
    return kPlotLeft +
           (packs - layout.first_packs) / span * (kPlotRight - kPlotLeft);
  };
  auto y_of = [&](double share) {
    return kPlotBottom - share / layout.top_share * (kPlotBottom - kPlotTop);
  };
  // The grid under everything.
  const std::string grid = std::string("stroke=\"") + kGridColour + "\"";
  for (double tick : layout.x_ticks)
    line(x_of(tick), kPlotTop, x_of(tick), kPlotBottom, grid);
  for (double tick : layout.y_ticks)
    line(kPlotLeft, y_of(tick), kPlotRight, y_of(tick), grid);
  svg += std::string("<g fill=\"") + kBarColour + "\">\n";
  for (const PictureLayout::Bar& bar : layout.bars) {
    // Bars wider than 4 pixels give up one pixel, half on each side, so that neighbours stay
    // distinct: a 48-pixel bar is drawn 47 wide. Narrow ones touch, as the gap would take too much
    // of them.
    const double gap = bar.right - bar.left > 4 ? 1 : 0;
    svg += "<rect x=\"" + Number(bar.left + gap / 2) + "\" y=\"" +
           Number(bar.top) + "\" width=\"" +
           Number(std::max(0.5, bar.right - bar.left - gap)) + "\" height=\"" +
           Number(kPlotBottom - bar.top) + "\"/>\n";
  }
  svg += "</g>\n";
  if (!layout.textbook.empty()) {
    svg += std::string("<polyline fill=\"none\" stroke=\"") + kTextbookColour +
           "\" stroke-width=\"1.5\" points=\"";
    for (const auto& [x, y] : layout.textbook)
      svg += Number(x) + "," + Number(y) + " ";
    svg += "\"/>\n";
  }
  // mark_x holds one position per mark in the order of MarksOf, so the index joins position and
  // style.
  for (size_t i = 0; i < marks.size(); ++i)
    line(layout.mark_x[i], kPlotTop, layout.mark_x[i], kPlotBottom,
         std::string("stroke=\"") + marks[i].style.colour +
             "\" stroke-width=\"2\" stroke-dasharray=\"" +
             marks[i].style.dashes + "\"");
  // The axes and their ticks.
  line(kPlotLeft, kPlotBottom, kPlotRight, kPlotBottom, "stroke=\"black\"");
  line(kPlotLeft, kPlotTop, kPlotLeft, kPlotBottom, "stroke=\"black\"");
  for (double tick : layout.x_ticks)
    line(x_of(tick), kPlotBottom, x_of(tick), kPlotBottom + 5,
         "stroke=\"black\"");
  for (double tick : layout.y_ticks)
    line(kPlotLeft - 5, y_of(tick), kPlotLeft, y_of(tick), "stroke=\"black\"");
  // The legend's samples, beside their texts (which follow in the same
  // order: bars, textbook line, marks).
  double row = kPlotTop + 12 - 4;
  svg += "<rect x=\"" + Number(kLegendLeft) + "\" y=\"" + Number(row - 5) +
         "\" width=\"20\" height=\"10\" fill=\"" + kBarColour + "\"/>\n";
  if (!layout.textbook.empty()) {
    row += kLegendRow;
    line(
        kLegendLeft, row, kLegendLeft + 20, row,
        std::string("stroke=\"") + kTextbookColour + "\" stroke-width=\"1.5\"");
  }
  for (const Mark& mark : marks) {
    row += kLegendRow;
    line(kLegendLeft, row, kLegendLeft + 20, row,
         std::string("stroke=\"") + mark.style.colour +
             "\" stroke-width=\"2\" stroke-dasharray=\"" + mark.style.dashes +
             "\"");
  }
  for (const TextBox& box : layout.texts) {
    const char* anchor = box.anchor == Anchor::kStart    ? "start"
                         : box.anchor == Anchor::kMiddle ? "middle"
                                                         : "end";
    // The baseline of the turned text lies a quarter of its size left of the box's right edge,
    // mirroring the space below the baseline in BoxOf. Anchored at its middle and turned about
    // that same point, the text fills the upright box.
    if (box.turned) {
      const double x = box.right - 0.25 * box.size;
      const double y = (box.top + box.bottom) / 2;
      svg += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) +
             "\" text-anchor=\"middle\" transform=\"rotate(-90 " + Number(x) +
             " " + Number(y) + ")\">" + Escaped(box.text) + "</text>\n";
      continue;
    }
    // The size is written only where it differs from the one set on the svg element, as for the
    // title.
    svg += "<text x=\"" + Number(box.x) + "\" y=\"" + Number(box.baseline) +
           "\" text-anchor=\"" + anchor + "\"" +
           (box.size != kFontSize
                ? " font-size=\"" + std::to_string(static_cast<int>(box.size)) +
                      "\""
                : std::string()) +
           ">" + Escaped(box.text) + "</text>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace sammelbilder
