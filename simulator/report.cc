/*
 * Writes the result block line by line, with a check for output errors after each line, and rounds
 * the average in unsigned arithmetic, putting the sign back last.
 */
#include "simulator/report.h"

#include "console/errors.h"

namespace sammelbilder {

int64_t RoundedAverage(int64_t total, int32_t runs) {
  bool negative = (total < 0) != (runs < 0);
  uint64_t dividend = total < 0 ? 0 - static_cast<uint64_t>(total)
                                : static_cast<uint64_t>(total);
  uint64_t divisor =
      runs < 0 ? 0 - static_cast<uint64_t>(runs) : static_cast<uint64_t>(runs);
  uint64_t quotient = dividend / divisor;
  // The divisor is at most 2^31, so doubling the remainder cannot overflow. For 7 / -2 the
  // quotient is 3 and twice the remainder equals the divisor 2; 3 is odd, so it becomes 4 and the
  // result -4.
  uint64_t twice_remainder = 2 * (dividend % divisor);
  if (twice_remainder > divisor ||
      (twice_remainder == divisor && quotient % 2 == 1))
    ++quotient;
  return negative ? -static_cast<int64_t>(quotient)
                  : static_cast<int64_t>(quotient);
}

namespace {

void WriteLine(Console& console, std::u16string_view text, int64_t value) {
  console.WriteText(text);
  console.WriteInteger(value);
  console.WriteLineEnd();
  console.CheckIO();
}

}  // namespace

void WriteReport(Console& console, const PackStatistics& statistics,
                 int32_t run_count) {
  console.WriteText(u"Ergebnis:");
  console.WriteLineEnd();
  console.CheckIO();
  WriteLine(console, u"Minimale Anzahl an Packungen: ", statistics.min_packs);
  WriteLine(console, u"Maximale Anzahl an Packungen: ", statistics.max_packs);
  // Keeps a zero divisor out of RoundedAverage, and comes this late because the lines above have
  // to stand.
  if (run_count == 0) Raise(InvalidOpError());
  WriteLine(console, u"Durchschnitt: ",
            RoundedAverage(statistics.total_packs, run_count));
}

}  // namespace sammelbilder
