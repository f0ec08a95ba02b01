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

std::string Number(double value) {
  char digits[64];
  auto end = std::to_chars(digits, digits + sizeof digits, value,
                           std::chars_format::fixed, 1)
                 .ptr;
  return std::string(digits, end);
}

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

std::string Text(double x, double y, std::u16string_view text,
                 const char* anchor, const char* extra = "") {
  return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) +
         "\" text-anchor=\"" + anchor + "\"" + extra + ">" + Escaped(text) +
         "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2,
                 const char* style) {
  return "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" +
         Number(x2) + "\" y2=\"" + Number(y2) + "\" " + style + "/>\n";
}

// Maps pack counts and shares to pixels.
class Scales {
 public:
  explicit Scales(const PictureContent& content) {
    if (content.classes.empty()) return;
    first_packs_ = content.classes.front().first_packs;
    packs_ = content.classes.back().last_packs - first_packs_ + 1;
    for (const HistogramClass& c : content.classes)
      most_runs_ = std::max(most_runs_, c.runs);
    largest_share_ = 100.0 * static_cast<double>(most_runs_) /
                     static_cast<double>(content.run_count);
  }

  // The middle of a pack count's place on the axis.
  double X(double packs) const {
    return kPlotLeft +
           (packs - first_packs_ + 0.5) / packs_ * (kPlotRight - kPlotLeft);
  }
  double ClassLeft(const HistogramClass& c) const {
    return X(static_cast<double>(c.first_packs) - 0.5);
  }
  double ClassRight(const HistogramClass& c) const {
    return X(static_cast<double>(c.last_packs) + 0.5);
  }
  double BarTop(uint64_t runs) const {
    return kPlotBottom - static_cast<double>(runs) /
                             static_cast<double>(most_runs_) *
                             (kPlotBottom - kPlotTop);
  }
  double ShareY(double share) const {
    return kPlotBottom - share / largest_share_ * (kPlotBottom - kPlotTop);
  }
  double largest_share() const { return largest_share_; }

 private:
  int64_t first_packs_ = 0;
  double packs_ = 1;
  uint64_t most_runs_ = 1;
  double largest_share_ = 100;
};

std::string Bars(const PictureContent& content, const Scales& scales) {
  std::string bars = std::string("<g fill=\"") + kBarColour + "\">\n";
  for (const HistogramClass& c : content.classes) {
    if (c.runs == 0) continue;
    const double left = scales.ClassLeft(c), right = scales.ClassRight(c);
    const double gap =
        right - left > 4 ? 1 : 0;  // bars apart where there is room
    const double top = scales.BarTop(c.runs);
    bars += "<rect x=\"" + Number(left + gap / 2) + "\" y=\"" + Number(top) +
            "\" width=\"" + Number(right - left - gap) + "\" height=\"" +
            Number(kPlotBottom - top) + "\"/>\n";
  }
  return bars + "</g>\n";
}

// A step of 1, 2 or 5 times a power of ten that gives at most six ticks.
double TickStep(double largest) {
  double step = std::pow(10.0, std::floor(std::log10(largest / 6)));
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (largest / (step * factor) <= 6) return step * factor;
  }
  return step * 10;
}

std::string ShareAxis(const Scales& scales) {
  std::string axis =
      Line(kPlotLeft, kPlotTop, kPlotLeft, kPlotBottom, "stroke=\"black\"");
  const double step = TickStep(scales.largest_share());
  const int decimals = step < 1 ? (step < 0.1 ? 2 : 1) : 0;
  for (double share = 0; share <= scales.largest_share() * 1.0000001;
       share += step) {
    const double y = scales.ShareY(share);
    axis += Line(kPlotLeft - 5, y, kPlotLeft, y, "stroke=\"black\"");
    axis +=
        Text(kPlotLeft - 8, y + 4, DecimalCommaText(share, decimals), "end");
  }
  axis += Text(20, (kPlotTop + kPlotBottom) / 2.0, u"Anteil der Läufe in %",
               "middle", " transform=\"rotate(-90 20 250)\"");
  return axis;
}

std::string PacksAxis(const PictureContent& content, const Scales& scales) {
  std::string axis =
      Line(kPlotLeft, kPlotBottom, kPlotRight, kPlotBottom, "stroke=\"black\"");
  const size_t every = (content.classes.size() + 9) / 10;
  for (size_t i = 0; i < content.classes.size(); i += every) {
    const HistogramClass& c = content.classes[i];
    const double x = scales.ClassLeft(c);
    axis += Line(x, kPlotBottom, x, kPlotBottom + 5, "stroke=\"black\"");
    axis += Text(x, kPlotBottom + 18, DecimalText(c.first_packs), "middle");
  }
  axis += Text((kPlotLeft + kPlotRight) / 2.0, kPlotBottom + 45,
               u"Packungen bis zum vollen Album", "middle");
  return axis;
}

struct Mark {
  std::u16string label;
  double packs;
  const char* colour;
};

std::string Marks(const PictureContent& content, const Scales& scales) {
  std::vector<Mark> marks;
  if (content.expectation)
    marks.push_back(
        {u"Erwartungswert " + DecimalCommaText(*content.expectation, 2),
         *content.expectation, "#1a8a1a"});
  if (content.median)
    marks.push_back({u"Median " + DecimalText(*content.median),
                     static_cast<double>(*content.median), "#222222"});
  if (content.point_90)
    marks.push_back({u"90 %: " + DecimalText(*content.point_90),
                     static_cast<double>(*content.point_90), "#e07b00"});
  if (content.point_99)
    marks.push_back({u"99 %: " + DecimalText(*content.point_99),
                     static_cast<double>(*content.point_99), "#c41e1e"});
  std::string drawn;
  double row = kPlotTop - 44;  // one row of labels per mark
  for (const Mark& mark : marks) {
    const double x =
        std::clamp(scales.X(mark.packs), double(kPlotLeft), double(kPlotRight));
    drawn += Line(x, row + 3, x, kPlotBottom,
                  (std::string("stroke=\"") + mark.colour +
                   "\" stroke-width=\"2\" stroke-dasharray=\"6 3\"")
                      .c_str());
    const char* anchor = x > (kPlotLeft + kPlotRight) / 2.0 ? "end" : "start";
    drawn += Text(x + (anchor[0] == 's' ? 4 : -4), row, mark.label, anchor,
                  (std::string(" fill=\"") + mark.colour + "\"").c_str());
    row += 11;
  }
  return drawn;
}

}  // namespace

std::string SvgPicture(const PictureContent& content) {
  const Scales scales(content);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      std::to_string(kPictureWidth) + "\" height=\"" +
      std::to_string(kPictureHeight) + "\" viewBox=\"0 0 " +
      std::to_string(kPictureWidth) + " " + std::to_string(kPictureHeight) +
      "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += Text(kPictureWidth / 2.0, 20, content.title, "middle",
              " font-size=\"15\"");
  svg += Bars(content, scales);
  svg += ShareAxis(scales);
  svg += PacksAxis(content, scales);
  svg += Marks(content, scales);
  return svg + "</svg>\n";
}

}  // namespace sammelbilder
