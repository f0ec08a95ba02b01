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

}  // namespace
}  // namespace sammelbilder
