// The texts of a result, each written by the very functions that write it
// in the programs: the four report lines of sammelbilder (those of
// sammelbilder-verteilung where its options make other runs), the lines of
// sammelbilder-verteilung after them, its CSV table and its SVG picture.
#pragma once

#include <string>

#include "web/page_runs.h"

namespace sammelbilder {

struct PageResult {
  // As the console program writes them on standard output, CR LF line
  // ends; for no run asked for, its three lines and the error line. Where
  // the options make runs that program does not, the lines of
  // sammelbilder-verteilung before its distribution lines: the line that
  // names another stream, then the four.
  std::string report;
  // The distribution lines (mean to expectation), the CSV table (byte for
  // byte `sammelbilder-verteilung --csv -`) and the picture (--svg); all
  // empty where that program refuses the numbers (no picture in the album
  // or the pack, no run).
  std::string distribution_lines;
  std::string csv;
  std::string svg;
};

// Raises EOutOfMemory when memory is refused.
PageResult MakePageResult(const PageNumbers& page, const PageRunsSetup& setup);

}  // namespace sammelbilder
