// The prices as typed, the costs and the model's lines as the report shows
// them.
#include <gtest/gtest.h>

#include <string>

#include "verteilung/distribution_picture.h"
#include "verteilung/distribution_report.h"
#include "verteilung/number_rules.h"

namespace sammelbilder {
namespace {

TEST(ModelReportTest, PricesAsTyped) {
  const struct {
    std::u16string_view text;
    std::optional<int64_t> cents;
  } cases[] = {
      {u"0,90", 90},
      {u"0.9", 90},
      {u"1", 100},
      {u"12,3", 1230},
      {u"0,05", 5},
      {u"0", {}},
      {u"0,00", {}},
      {u"1,234", {}},
      {u"-1", {}},
      {u",5", {}},
      {u"1,", {}},
      {u"1 €", {}},
      {u"", {}},
      {u"21474836,47", 2147483647},
      {u"21474836,48", {}},
  };
  for (const auto& c : cases) {
    std::u16string problem;
    EXPECT_EQ(CentsOf(u"--preis", c.text, problem), c.cents)
        << std::string(c.text.begin(), c.text.end());
    if (!c.cents) {
      EXPECT_TRUE(problem.starts_with(u"--preis muss ein Betrag"));
    }
  }
}

TEST(ModelReportTest, EurosGroupedFromFiveDigits) {
  const struct {
    int64_t cents;
    std::u16string_view text;
  } cases[] = {
      {100440, u"1004,40 €"},      {5, u"0,05 €"},   {1234567, u"12.345,67 €"},
      {99999999, u"999.999,99 €"}, {100, u"1,00 €"},
  };
  for (const auto& c : cases) EXPECT_EQ(EuroText(c.cents), c.text);
}

// Ten runs of 10 to 19 packs: every pack line with its cost, the order at
// its largest in the pack lines and at its mean in the mean cost, and the
// lines of the ordered pictures, the collectors and the runs done.
TEST(ModelReportTest, LinesOfTheModel) {
  PackDistribution distribution;
  for (int64_t packs = 10; packs < 20; ++packs) distribution.Add(packs, 1);
  ReportModel model;
  model.expectation_approximate = true;
  model.pack_cents = 90;
  model.picture_cents = 15;
  model.order_rest = 50;
  model.mean_ordered = 49.84;
  model.collectors = 4;
  model.packs = 12;
  model.textbook_done = 0.2876;
  const std::vector<std::u16string> lines =
      RunStatisticsLines(distribution, {14.5, 0}, model);
  const std::vector<std::u16string> expected = {
      u"Mittelwert, ungerundet: 14,5 (Standardfehler 0,96)",
      u"Standardabweichung: 3,0",
      u"Median: 14, 20,10 €",
      u"75 % der Läufe: höchstens 17 Packungen, 22,80 €",
      u"90 % der Läufe: höchstens 18 Packungen, 23,70 €",
      u"95 % der Läufe: (zu wenige Läufe)",
      u"99 % der Läufe: (zu wenige Läufe)",
      u"Erwartungswert bei unabhängigen Ziehungen: etwa 14,50",
      u"Kosten im Mittel: 20,53 €",
      u"Nachbestellt im Mittel: 49,8 Bilder",
      u"Packungen je Sammler im Mittel: 3,6",
      u"Mit 12 Packungen voll: 30,0 % der Läufe (bei unabhängigen "
      u"Ziehungen 28,8 %)",
  };
  EXPECT_EQ(lines, expected);
  model = {};
  model.expectation_known = false;
  EXPECT_EQ(RunStatisticsLines(distribution, {}, model).size(), 7u);
  // Packs without doubles have textbook values of their own, not those of
  // independent draws.
  model = {};
  model.without_doubles = true;
  model.packs = 12;
  model.textbook_done = 0.2876;
  const std::vector<std::u16string> without_doubles =
      RunStatisticsLines(distribution, {14.5, 2.25}, model);
  EXPECT_EQ(without_doubles[7],
            u"Erwartungswert bei Packungen ohne Doppelte: 14,50 "
            u"(Standardabweichung 2,25)");
  EXPECT_EQ(without_doubles.back(),
            u"Mit 12 Packungen voll: 30,0 % der Läufe (bei Packungen ohne "
            u"Doppelte 28,8 %)");
}

// The picture of a model says which model in its title and, for packs
// without doubles, in the legend's name of the textbook line.
TEST(ModelReportTest, PictureNamesTheModel) {
  PackDistribution distribution;
  for (int64_t packs = 10; packs < 20; ++packs) distribution.Add(packs, 1);
  const struct {
    DistributionModel model;
    const char* title;
  } cases[] = {
      {{true, 1, 0, {}},
       "12 Bilder, 3 pro Packung ohne Doppelte, 10 L\xC3\xA4ufe"},
      {{false, 4, 50, {}},
       "12 Bilder, 3 pro Packung, 4 Sammler, 50 nachbestellt, 10 L\xC3\xA4ufe"},
  };
  for (const auto& c : cases) {
    const std::string svg =
        ModelPicture({12, 3, 10}, 0, distribution, std::nullopt, c.model);
    EXPECT_NE(svg.find(std::string(">") + c.title + "<"), std::string::npos)
        << c.title;
  }
}

}  // namespace
}  // namespace sammelbilder
