/*
 * Cuts a line into tokens by alternating two steps that share one position: skip what separates
 * tokens, then collect up to the next separator outside quotes. The first empty token ends the
 * loop.
 */
#include "console/command_line.h"

namespace sammelbilder {
namespace {

bool IsSeparator(char16_t c) { return c >= 1 && c <= 32; }

size_t SkipSeparators(std::u16string_view line, size_t pos) {
  for (;;) {
    if (pos < line.size() && IsSeparator(line[pos])) {
      ++pos;
    } else if (pos + 1 < line.size() && line[pos] == u'"' &&
               line[pos + 1] == u'"') {
      // Only whole pairs are skipped here; a quote followed by text is left for CollectToken to
      // open.
      pos += 2;
    } else {
      return pos;
    }
  }
}

std::u16string CollectToken(std::u16string_view line, size_t& pos) {
  std::u16string token;
  while (pos < line.size() && line[pos] > 32) {
    if (line[pos] != u'"') {
      token.push_back(line[pos++]);
      continue;
    }
    ++pos;  // the opening quote
    while (pos < line.size() && line[pos] != u'"') token.push_back(line[pos++]);
    if (pos < line.size()) ++pos;  // the closing quote
  }
  return token;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  // Without a NUL, find gives npos and substr keeps the whole line.
  line = line.substr(0, line.find(u'\0'));
  std::vector<std::u16string> tokens;
  size_t pos = 0;
  for (;;) {
    pos = SkipSeparators(line, pos);
    std::u16string token = CollectToken(line, pos);
    // Empty at the end of the line, or after a lone quote there.
    if (token.empty()) return tokens;
    tokens.push_back(std::move(token));
  }
}

}  // namespace sammelbilder
