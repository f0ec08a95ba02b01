// The texts of a result, each written by the very functions that write it
// in the programs: the four report lines of sammelbilder, the lines of
// sammelbilder-verteilung after them, its CSV table and its SVG picture.
#pragma once

#include <string>

#include "web/page_runs.h"

namespace sammelbilder {

struct PageResult {
  // As the console program writes them on standard output, CR LF line
  // ends; for no run asked for, its three lines and the error line.
  std::string report;
  // The distribution lines (mean to expectation); empty without runs.
  std::string distribution_lines;
  std::string csv;  // byte for byte `sammelbilder-verteilung --csv`
  std::string svg;  // the picture of --svg; empty where it writes none
};

// Raises EOutOfMemory when memory is refused.
PageResult MakePageResult(const PageNumbers& page, const PageRunsSetup& setup);

}  // namespace sammelbilder
