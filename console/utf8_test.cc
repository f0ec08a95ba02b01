/*
 * Checks both conversions against literal bytes and code units, for well-formed text and for
 * malformed input.
 */
#include "console/utf8.h"

#include <gtest/gtest.h>

namespace sammelbilder {
namespace {

// The characters take 1, 2, 3 and 4 bytes; the last is a surrogate pair in UTF-16.
TEST(Utf8Test, RoundTripsEveryPlane) {
  std::u16string text = u"a\u00fc\u20ac\U0001F600";
  EXPECT_EQ(EncodeUtf8(text), "a\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
}

// ED allows only 80 to 9F next, so ED A0 80 breaks after ED and gives three replacements; E2 82 is
// a valid beginning and gives one.
TEST(Utf8Test, ReplacesEachMaximalInvalidSubsequence) {
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"\xFF", u"\uFFFD"},
      {"a\xC3", u"a\uFFFD"},  // truncated at the end
      {"\xE2\x82"
       "b",
       u"\uFFFDb"},                   // one replacement for both bytes
      {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong lead: each byte alone
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\x80"
       "1",
       u"\uFFFD"
       u"1"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.text);
}

TEST(Utf8Test, EncodesLoneSurrogatesAsReplacement) {
  EXPECT_EQ(EncodeUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  // The literals are split because a hex escape would swallow the a as another digit.
  EXPECT_EQ(EncodeUtf8(u"\xDC00"
                       u"a"),
            "\xEF\xBF\xBD"
            "a");
}

}  // namespace
}  // namespace sammelbilder
