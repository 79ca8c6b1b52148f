/*
 * Text helpers that work byte by byte without the locale, so the multi-byte characters of UTF-8
 * pass through whole. They share no state; a text that is no valid number raises an error whose
 * message goes through the translator.
 */
#include "platform/SysUtils.h"
#include "platform/Translate.h"

#include <climits>

AnsiString Format(const AnsiString& pattern, const AnsiString& argument) {
  AnsiString result;
  // Only the first "%s" is replaced, and the argument is not searched, so a "%s" inside it stays.
  std::size_t at = pattern.find("%s");
  if (at == AnsiString::npos) return pattern;
  result.reserve(pattern.size() + argument.size());
  result.append(pattern, 0, at);
  result += argument;
  result.append(pattern, at + 2, AnsiString::npos);
  return result;
}

AnsiString IntToStr(int64_t value) { return std::to_string(value); }

int32_t StrToInt(const AnsiString& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::size_t firstDigit = i;
  int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    // Stopping leaves i on a digit, so the check below rejects the text, and value cannot
    // overflow. The limit is one above INT32_MAX because "-2147483648" reaches 2147483648 before
    // its sign is applied.
    if (value > int64_t(INT32_MAX) + 1) break;
    ++i;
  }
  int64_t signedValue = negative ? -value : value;
  // No digits ("" or "-") and trailing characters ("12 ") both fail.
  if (i == firstDigit || i != text.size() || signedValue > INT32_MAX || signedValue < INT32_MIN)
    throw EConvertError(FillIn(Translate("SysUtils", "'%1' is not a valid integer value"), {text}));
  return static_cast<int32_t>(signedValue);
}

AnsiString Trim(const AnsiString& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

AnsiString LowerCase(const AnsiString& text) {
  AnsiString result = text;
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

namespace {
#ifdef _WIN32
// Windows takes both slashes, and a drive's colon ends its part of a path.
constexpr const char* PathDelimiters = "\\/:";
#else
constexpr const char* PathDelimiters = "/";
#endif
}  // namespace

AnsiString ExtractFilePath(const AnsiString& fileName) {
  std::size_t slash = fileName.find_last_of(PathDelimiters);
  return slash == AnsiString::npos ? AnsiString() : fileName.substr(0, slash + 1);
}

AnsiString ExtractFileExt(const AnsiString& fileName) {
  std::size_t slash = fileName.find_last_of(PathDelimiters);
  std::size_t dot = fileName.rfind('.');
  // A dot before the last delimiter belongs to a folder: "/a.b/c" has its dot at 2 and its last
  // slash at 4, so the result is "".
  if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return AnsiString();
  return fileName.substr(dot);
}
