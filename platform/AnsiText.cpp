/*
 * Tells UTF-8 from Windows-1252 and converts between them. IsUtf8 is the gate for both converters:
 * Utf8Of converts just the texts that fail it, and Windows1252Of refuses those, which lets it
 * decode without checks of its own. Both use HighControls, one by index and the other by search,
 * so its order is the code page's.
 */
#include "platform/AnsiText.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// 0x80 to 0x9F of Windows-1252. The five bytes the code page leaves free
// stand for the control characters of the same number, as Windows reads them.
const char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes, enough for the table's values and single bytes passed here: 0x20AC
// becomes E2 82 AC.
void appendUtf8(AnsiString& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

bool IsUtf8(const AnsiString& text) {
  const auto* byte = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = byte + text.size();
  while (byte < end) {
    const unsigned char lead = *byte;
    if (lead < 0x80) {
      ++byte;
      continue;
    }
    int follow;
    char32_t code, least;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only code points past
    // 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
      follow = 1, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      follow = 2, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      follow = 3, code = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    // The follow bytes must all lie before the end; this keeps the loop below from reading past a
    // text cut off in mid-character.
    if (end - byte <= follow) return false;
    for (int n = 1; n <= follow; ++n) {
      if ((byte[n] & 0xC0) != 0x80) return false;
      code = (code << 6) | (byte[n] & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode's end are no
    // UTF-8 that any program writes.
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    byte += follow + 1;
  }
  return true;
}

AnsiString Utf8Of(const AnsiString& text) {
  if (IsUtf8(text)) return text;
  AnsiString result;
  result.reserve(text.size() + text.size() / 2);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // From 0xA0 up, Windows-1252 and Unicode agree, so the byte is its own code point: 0xE9
    // becomes C3 A9.
    appendUtf8(result, byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : byte);
  }
  return result;
}

// result is assigned only on success, so a refused text leaves it as it was, and it may be the
// same object as text.
bool Windows1252Of(const AnsiString& text, AnsiString& result) {
  if (!IsUtf8(text)) return false;
  AnsiString out;
  out.reserve(text.size());
  const auto* byte = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = byte + text.size();
  while (byte < end) {
    char32_t code = *byte;
    int follow = code < 0x80 ? 0 : code < 0xE0 ? 1 : code < 0xF0 ? 2 : 3;
    // Strips the lead's length bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three follow
    // bytes.
    if (follow > 0) code &= 0x3F >> follow;
    for (int n = 1; n <= follow; ++n) code = (code << 6) | (byte[n] & 0x3F);
    byte += follow + 1;
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      out += static_cast<char>(code);
      continue;
    }
    const char16_t* high = std::find(HighControls, HighControls + 32, static_cast<char16_t>(code));
    // The search saw only the low 16 bits, so U+120AC would pass for 0x20AC without the range
    // test.
    if (code > 0xFFFF || high == HighControls + 32) return false;
    // The place in the table gives the byte: 0x201A at index 2 becomes 0x82.
    out += static_cast<char>(0x80 + (high - HighControls));
  }
  result = std::move(out);
  return true;
}
