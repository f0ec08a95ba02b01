#include "tests/terminal_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sammelbilder::testing_support {
namespace {

TEST(ScreenLinesTest, CarriageReturnsOverwriteAndLineFeedsGoDown) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {""}},
      {"abc", {"abc"}},
      {"abc\rx", {"xbc"}},
      {"abc\r   \r", {""}},  // blanked over, trailing blanks dropped
      {"ab\ncd\r\n", {"ab", "cd", ""}},
      {"a\nbc", {"a", "bc"}},  // a line feed also goes to the line's start
      // A character of UTF-8 takes one column.
      {"L\xC3\xA4ufen\rX", {"X\xC3\xA4ufen"}},
      {"ab\r\xC3\xA4",
       {"\xC3\xA4"
        "b"}},
      {"L\xC3\xA4ufen\r      \r", {""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScreenLines(c.bytes), c.lines) << c.bytes;
}

// A line that fills the last column leaves a row behind, and a carriage
// return then goes back only to the start of the row below.
TEST(ScreenLinesTest, ANarrowTerminalWrapsWhenTheLastColumnIsFilled) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"abc", {"abc"}},
      {"abcd", {"abcd", ""}},
      {"abcdef\rx", {"abcd", "xf"}},
      {"ab\xC3\xA4\xC3\xB6\r", {"ab\xC3\xA4\xC3\xB6", ""}},
      {"ab\xC3\xA4\xC3\xB6x", {"ab\xC3\xA4\xC3\xB6", "x"}},
  };
  for (const auto& c : cases) {
    TerminalScreen screen(4);
    screen.Write(c.bytes);
    EXPECT_EQ(screen.Lines(), c.lines) << c.bytes;
  }
  // Made narrower, the rows are cut and the cursor stays within.
  TerminalScreen screen(10);
  screen.Write("abcdefgh\n12345678");
  screen.Resize(4);
  EXPECT_EQ(screen.Lines(), (std::vector<std::string>{"abcd", "1234"}));
  screen.Write("x");
  EXPECT_EQ(screen.Lines(), (std::vector<std::string>{"abcd", "123x", ""}));
}

}  // namespace
}  // namespace sammelbilder::testing_support
