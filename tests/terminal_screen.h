// What a terminal shows of the bytes written to it, for tests of what the
// program draws over its own lines.
#pragma once

#include <string>
#include <vector>

namespace sammelbilder::testing_support {

// The lines a terminal shows for `bytes`, trailing blanks dropped: a
// carriage return goes back to the line's start, where later characters
// overwrite earlier ones; a line feed goes down a line, to its start. A
// character of UTF-8 takes one column, whatever its length in bytes.
inline std::vector<std::string> ScreenLines(const std::string& bytes) {
  // Each line is a row of cells, each cell the bytes of one character.
  std::vector<std::vector<std::string>> lines(1);
  size_t column = 0;
  for (char byte : bytes) {
    std::vector<std::string>& line = lines.back();
    if (byte == '\r') {
      column = 0;
    } else if (byte == '\n') {
      lines.emplace_back();
      column = 0;
    } else if ((static_cast<unsigned char>(byte) & 0xC0) == 0x80) {
      if (column > 0) line[column - 1] += byte;  // joins its lead byte
    } else {
      if (line.size() <= column) line.resize(column + 1, " ");
      line[column++] = std::string(1, byte);
    }
  }
  std::vector<std::string> shown;
  for (std::vector<std::string>& line : lines) {
    while (!line.empty() && line.back() == " ") line.pop_back();
    std::string text;
    for (const std::string& cell : line) text += cell;
    shown.push_back(text);
  }
  return shown;
}

}  // namespace sammelbilder::testing_support
