/*
 * Pins the accepted syntax with two tables of texts and expected values that run through one
 * parameterized test, then checks the error TextToInteger raises for refused texts. A table row
 * with kFails must be refused.
 */
#include "console/integer_syntax.h"

#include <gtest/gtest.h>

#include <optional>

#include "console/errors.h"

namespace sammelbilder {
namespace {

struct ScanCase {
  std::u16string text;
  std::optional<int32_t> value;

  // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Each UTF-16
  // unit is narrowed to a char, so text outside ASCII doesn't show as itself.
  friend void PrintTo(const ScanCase& c, std::ostream* out) {
    *out << '"' << std::string(c.text.begin(), c.text.end()) << '"';
  }
};

class ScanIntegerTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanIntegerTest, AcceptsExactlyTheIntegerSyntax) {
  EXPECT_EQ(ScanInteger(GetParam().text), GetParam().value)
      << std::string(GetParam().text.begin(), GetParam().text.end());
}

constexpr std::nullopt_t kFails = std::nullopt;

// The limits fail at different places: 2147483648 gets through the digit loop and is refused by
// the sign-dependent check, while 4294967295 stops in the loop before its last digit. The NUL case
// passes its length, 5, because a bare literal would end at the NUL, and splits the literal so
// that \0 and 34 aren't read as the one octal escape \034.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ScanIntegerTest,
    testing::Values(
        ScanCase{u"42", 42}, ScanCase{u"  42", 42}, ScanCase{u"42 ", kFails},
        ScanCase{u"\t42", kFails}, ScanCase{u"+7", 7}, ScanCase{u"-7", -7},
        ScanCase{u"-0", 0}, ScanCase{u"+0", 0}, ScanCase{u"007", 7},
        ScanCase{u"- 5", kFails}, ScanCase{u"+-5", kFails},
        ScanCase{u"--5", kFails}, ScanCase{u"2147483647", 2147483647},
        ScanCase{u"2147483648", kFails}, ScanCase{u"-2147483648", INT32_MIN},
        ScanCase{u"-2147483649", kFails}, ScanCase{u"4294967295", kFails},
        ScanCase{u"99999999999", kFails},
        ScanCase{u"00000000002147483647", 2147483647}, ScanCase{u"1e3", kFails},
        ScanCase{u"1.0", kFails}, ScanCase{u"1,5", kFails},
        ScanCase{u"12abc", kFails}, ScanCase{u"abc", kFails},
        ScanCase{u"1_000", kFails}, ScanCase{u"", kFails},
        ScanCase{u"   ", kFails}, ScanCase{u"50%", kFails},
        ScanCase{u"-", kFails},
        ScanCase{u"\uFF11", kFails},  // a full-width digit
        ScanCase{std::u16string(u"12\0"
                                u"34",
                                5),
                 12}));

// Eight significant digits fill the pattern, so $80000000 is INT32_MIN and $FFFFFFFF is -1. A
// prefix counts only right after the sign: 0$1 and 00x5 go to the decimal scanner, which stops at
// the $ or x.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ScanIntegerTest,
    testing::Values(
        ScanCase{u"$1F", 31}, ScanCase{u"$1f", 31}, ScanCase{u"x1F", 31},
        ScanCase{u"X1f", 31}, ScanCase{u"0x1F", 31}, ScanCase{u"0X1f", 31},
        ScanCase{u"-0x10", -16}, ScanCase{u"+x10", 16},
        ScanCase{u"$7FFFFFFF", 2147483647}, ScanCase{u"$80000000", INT32_MIN},
        ScanCase{u"$FFFFFFFF", -1}, ScanCase{u"$0FFFFFFFF", -1},
        ScanCase{u"$00000000000001", 1}, ScanCase{u"$100000000", kFails},
        ScanCase{u"-$1", -1}, ScanCase{u"-$7FFFFFFF", -2147483647},
        ScanCase{u"-$80000000", INT32_MIN}, ScanCase{u"-$FFFFFFFF", 1},
        ScanCase{u"$", kFails}, ScanCase{u"x", kFails}, ScanCase{u"0x", kFails},
        ScanCase{u"0X", kFails}, ScanCase{u"$ 1", kFails},
        ScanCase{u"$-1", kFails}, ScanCase{u"0$1", kFails},
        ScanCase{u"00x5", kFails}, ScanCase{u"0x1G", kFails},
        ScanCase{u"$G", kFails}, ScanCase{u" $A", 10}));

TEST(TextToIntegerTest, QuotesTheWholeTextInTheConversionError) {
  for (std::u16string text : {u"abc", u"42 ", u"50%", u""}) {
    try {
      TextToInteger(text);
      ADD_FAILURE() << "no error raised";
    } catch (const EConvertError& error) {
      // The text must come back unchanged between the doubled quotes, trailing blank and percent
      // sign included; for the empty text, four quotes stand in a row.
      EXPECT_EQ(error.Message(),
                u"''" + text + u"'' ist kein gültiger Integer-Wert");
      EXPECT_EQ(error.ClassName(), u"EConvertError");
    }
  }
  EXPECT_EQ(TextToInteger(u"-$1"), -1);
}

}  // namespace
}  // namespace sammelbilder
