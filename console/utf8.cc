/*
 * Converts between UTF-8 bytes and UTF-16 text, turning ill-formed input into U+FFFD instead of
 * reporting an error. DecodeUtf8 gets a sequence's length from its lead byte, checks the bytes
 * that follow and passes the code point to AppendUtf16; EncodeUtf8 joins surrogate pairs and
 * passes the result to AppendUtf8. The append helpers check nothing, so their callers must pass a
 * valid code point that is no surrogate.
 */
#include "console/utf8.h"

#include <cstdint>

namespace sammelbilder {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    // U+1F600 leaves 0xF600, which splits into D83D and DE00.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  auto put = [&out](uint32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

// The range that the second byte of a sequence led by `lead` may take; the
// tighter ranges after E0, ED, F0 and F4 exclude overlong forms, surrogates
// and values beyond U+10FFFF.
void SecondByteRange(uint8_t lead, uint8_t& low, uint8_t& high) {
  low = 0x80;
  high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
}

// Returns 0 for bytes that cannot lead: continuation bytes, C0 and C1 (overlong forms only) and F5
// upwards (beyond U+10FFFF).
int SequenceLength(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string out;
  size_t i = 0;
  while (i < bytes.size()) {
    uint8_t lead = static_cast<uint8_t>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    int length = SequenceLength(lead);
    if (length == 0) {
      out.push_back(static_cast<char16_t>(kReplacement));
      ++i;
      continue;
    }
    // Keeps the lead's payload bits: mask 1F, 0F or 07 for length 2, 3 or 4.
    char32_t c = lead & (0x7F >> length);
    size_t next = i + 1;
    bool complete = true;
    for (int k = 1; k < length; ++k, ++next) {
      uint8_t low, high;
      SecondByteRange(lead, low, high);
      if (k > 1) low = 0x80, high = 0xBF;
      uint8_t byte =
          next < bytes.size() ? static_cast<uint8_t>(bytes[next]) : 0;
      if (next >= bytes.size() || byte < low || byte > high) {
        complete = false;
        break;
      }
      c = (c << 6) | (byte & 0x3F);
    }
    AppendUtf16(out, complete ? c : kReplacement);
    // After a bad byte `next` still points at it, so it is decoded afresh: E2 82 41 gives U+FFFD,
    // then "A".
    i = next;
  }
  return out;
}

std::string EncodeUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    bool low = c >= 0xDC00 && c <= 0xDFFF;
    // D83D DE00 joins to U+1F600 and uses up both units; a surrogate without its partner is
    // replaced alone.
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (high || low) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace sammelbilder
