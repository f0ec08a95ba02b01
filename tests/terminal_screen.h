// What a terminal shows of the bytes written to it, for tests of what the
// program draws over its own lines.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace sammelbilder::testing_support {

// A terminal's rows of cells: a carriage return goes back to the row's
// start, where later characters overwrite earlier ones; a line feed goes
// down a row, to its start. A character of UTF-8 takes one cell, whatever
// its length in bytes. A terminal of a given width goes on to the next row
// as soon as a character fills the last column, as many consoles do, so a
// line that fills the width leaves a row of its own behind; made narrower,
// it cuts its rows to the new width.
class TerminalScreen {
 public:
  static constexpr size_t kUnbounded = std::numeric_limits<size_t>::max();

  explicit TerminalScreen(size_t columns = kUnbounded) : columns_(columns) {}

  void Write(const std::string& bytes) {
    for (char byte : bytes) {
      if (byte == '\r') {
        column_ = 0;
      } else if (byte == '\n') {
        NewRow();
      } else if ((static_cast<unsigned char>(byte) & 0xC0) == 0x80) {
        if (last_row_ < rows_.size())  // joins its lead byte
          rows_[last_row_][last_column_] += byte;
      } else {
        std::vector<std::string>& row = rows_[row_];
        if (row.size() <= column_) row.resize(column_ + 1, " ");
        row[column_] = std::string(1, byte);
        last_row_ = row_;
        last_column_ = column_;
        if (++column_ == columns_) NewRow();
      }
    }
  }

  void Resize(size_t columns) {
    columns_ = columns;
    for (std::vector<std::string>& row : rows_) {
      if (row.size() > columns) row.resize(columns);
    }
    if (column_ >= columns) column_ = columns - 1;
    last_row_ = kUnbounded;
  }

  // The rows, trailing blanks dropped.
  std::vector<std::string> Lines() const {
    std::vector<std::string> shown;
    for (std::vector<std::string> row : rows_) {
      while (!row.empty() && row.back() == " ") row.pop_back();
      std::string text;
      for (const std::string& cell : row) text += cell;
      shown.push_back(text);
    }
    return shown;
  }

 private:
  void NewRow() {
    rows_.emplace_back();
    ++row_;
    column_ = 0;
  }

  size_t columns_;
  std::vector<std::vector<std::string>> rows_ = {{}};
  size_t row_ = 0;
  size_t column_ = 0;
  // The cell of the last character, which its further bytes join.
  size_t last_row_ = kUnbounded;
  size_t last_column_ = 0;
};

// The lines a terminal of unbounded width shows for `bytes`.
inline std::vector<std::string> ScreenLines(const std::string& bytes) {
  TerminalScreen screen;
  screen.Write(bytes);
  return screen.Lines();
}

}  // namespace sammelbilder::testing_support
