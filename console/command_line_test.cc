/*
 * Checks the splitter through one parameterized test: each case pairs a line with the full token
 * list expected, so a missing, extra or wrongly joined token fails it.
 */
#include "console/command_line.h"

#include <gtest/gtest.h>

namespace sammelbilder {
namespace {

using Tokens = std::vector<std::u16string>;

struct SplitCase {
  std::u16string line;
  Tokens tokens;

  // GoogleTest finds this by argument-dependent lookup and uses it to show the case. Each UTF-16
  // unit is narrowed to a char, so text beyond ASCII is not shown faithfully.
  friend void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << '"' << std::string(c.line.begin(), c.line.end()) << '"';
  }
};

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, CutsTokens) {
  EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().tokens);
}

// A backslash is plain text, so the quotes beside it still open and close. The control-character
// literal is split because a hex escape would swallow the following 5. The NUL case passes its
// length, 9, since a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    testing::Values(
        SplitCase{u"prog 10 5 10", {u"prog", u"10", u"5", u"10"}},
        SplitCase{u"  prog \t 10\t\t5   10  ", {u"prog", u"10", u"5", u"10"}},
        SplitCase{u"prog \"\" 5 7", {u"prog", u"5", u"7"}},
        SplitCase{u"prog \"\"\"\" 5", {u"prog", u"5"}},
        SplitCase{u"prog 1\"0\" 5", {u"prog", u"10", u"5"}},
        SplitCase{u"prog a\"b c\"d", {u"prog", u"ab cd"}},
        SplitCase{u"prog a\"\"b", {u"prog", u"ab"}},
        SplitCase{u"\"C:\\Program Files\\prog.exe\" 1",
                  {u"C:\\Program Files\\prog.exe", u"1"}},
        SplitCase{u"prog \"open to the end", {u"prog", u"open to the end"}},
        SplitCase{u"prog 5 \"", {u"prog", u"5"}},  // a trailing lone quote
        SplitCase{u"prog \\\"5 6\\\"", {u"prog", u"\\5 6\\"}},
        SplitCase{u"prog \x1F"
                  u"5\x01"
                  u"6",
                  {u"prog", u"5", u"6"}},
        SplitCase{u"prog \u00fc\u4e2d", {u"prog", u"\u00fc\u4e2d"}},
        SplitCase{u"prog \"\t\"", {u"prog", u"\t"}},
        SplitCase{std::u16string(u"prog 1\0 2", 9), {u"prog", u"1"}},
        SplitCase{u"", {}}));

}  // namespace
}  // namespace sammelbilder
