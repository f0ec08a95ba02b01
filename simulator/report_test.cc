/*
 * Checks the rounding by itself and then the whole report as bytes: ReportOf runs WriteReport
 * against a fake platform, turns a raised EInvalidOp into a flag and hands back what was written.
 */
#include "simulator/report.h"

#include <gtest/gtest.h>

#include "console/errors.h"
#include "tests/fake_platform.h"

namespace sammelbilder {
namespace {

// A half stays when the quotient is even, 9 / 2 = 4.5 giving 4, and moves away from zero when it
// is odd, 11 / 2 = 5.5 giving 6 and 7 / -2 = -3.5 giving -4.
TEST(RoundedAverageTest, RoundsHalfToEven) {
  struct Case {
    int64_t total;
    int32_t runs;
    int64_t average;
  } cases[] = {
      {5, 2, 2},
      {3, 2, 2},
      {11, 2, 6},
      {9, 2, 4},
      {16, 5, 3},
      {64, 10, 6},
      {14882, 1000, 15},
      {88215, 100, 882},
      {0, -5, 0},
      {7, -2, -4},
      {-7, 2, -4},
      {-9, 2, -4},
      {1, 3, 0},
      {2, 3, 1},
      {2147483647, 2, 1073741824},
      {4611686018427387903, 2147483647, 2147483649},
      {INT64_MAX, 1, INT64_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RoundedAverage(c.total, c.runs), c.average)
        << c.total << " / " << c.runs;
}

std::string ReportOf(const PackStatistics& statistics, int32_t runs,
                     bool* invalid_op = nullptr) {
  FakePlatform platform;
  Console console(platform);
  try {
    WriteReport(console, statistics, runs);
  } catch (const EInvalidOp& error) {
    if (invalid_op) *invalid_op = true;
    EXPECT_EQ(error.Message(), u"Ungültige Gleitkommaoperation");
  }
  // Text still held by the console has to be written out before the platform is asked, after an
  // exception too, or the three lines that stand would be missed.
  console.WritePendingOutput();
  return platform.Written();
}

TEST(WriteReportTest, WritesFourLines) {
  EXPECT_EQ(ReportOf({4, 9, 64}, 10),
            "Ergebnis:\r\n"
            "Minimale Anzahl an Packungen: 4\r\n"
            "Maximale Anzahl an Packungen: 9\r\n"
            "Durchschnitt: 6\r\n");
}

TEST(WriteReportTest, NoRunsGiveTheStartValues) {
  const char* first_three =
      "Ergebnis:\r\n"
      "Minimale Anzahl an Packungen: 2147483647\r\n"
      "Maximale Anzahl an Packungen: -2147483647\r\n";
  // 0 / -5 is an ordinary division and gives 0; a run count of exactly 0 is what raises.
  EXPECT_EQ(ReportOf({}, -5), std::string(first_three) + "Durchschnitt: 0\r\n");
  bool invalid_op = false;
  EXPECT_EQ(ReportOf({}, 0, &invalid_op), first_three);
  EXPECT_TRUE(invalid_op);
}

TEST(WriteReportTest, PrintsCountsBeyondThirtyTwoBits) {
  // The exact average is 3000000000.5, and the half stays at the even 3000000000.
  EXPECT_EQ(ReportOf({3000000000, 3000000001, 6000000001}, 2),
            "Ergebnis:\r\n"
            "Minimale Anzahl an Packungen: 3000000000\r\n"
            "Maximale Anzahl an Packungen: 3000000001\r\n"
            "Durchschnitt: 3000000000\r\n");
}

}  // namespace
}  // namespace sammelbilder
