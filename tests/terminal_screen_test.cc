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

}  // namespace
}  // namespace sammelbilder::testing_support
