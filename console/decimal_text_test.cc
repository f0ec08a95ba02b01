#include "console/decimal_text.h"

#include <gtest/gtest.h>

namespace sammelbilder {
namespace {

TEST(DecimalTextTest, WritesSignAndDigitsOnly) {
  EXPECT_EQ(DecimalText(0), u"0");
  EXPECT_EQ(DecimalText(-2147483647), u"-2147483647");
  EXPECT_EQ(DecimalText(INT32_MIN), u"-2147483648");
  EXPECT_EQ(DecimalText(INT64_MIN), u"-9223372036854775808");
  EXPECT_EQ(DecimalText(88215), u"88215");
}

// A dot before every three digits from the right, from five digits on; the
// sign and whatever follows the digits stay as they are.
TEST(DecimalTextTest, GroupsFromFiveDigitsOn) {
  const struct {
    int64_t value;
    std::u16string grouped;
  } integers[] = {
      {0, u"0"},
      {9999, u"9999"},
      {-9999, u"-9999"},
      {10000, u"10.000"},
      {-12345, u"-12.345"},
      {999999, u"999.999"},
      {1000000, u"1.000.000"},
      {2147483647, u"2.147.483.647"},
      {INT64_MIN, u"-9.223.372.036.854.775.808"},
  };
  for (const auto& c : integers)
    EXPECT_EQ(GroupedInteger(c.value), c.grouped) << c.value;
  EXPECT_EQ(GroupedDigits(u"240814,1"), u"240.814,1");
  EXPECT_EQ(GroupedDigits(u"9999,12345"), u"9999,12345");
  EXPECT_EQ(GroupedDigits(u"-0,5"), u"-0,5");
  EXPECT_EQ(GroupedDigits(u"ab 123456 Läufe"), u"ab 123.456 Läufe");
  EXPECT_EQ(GroupedDigits(u"keine"), u"keine");
}

}  // namespace
}  // namespace sammelbilder
