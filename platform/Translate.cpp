/*
 * Turns the core's English texts into what the user reads: Translate picks a translation or the
 * English text, and FillIn puts values into the numbered places of a pattern. The translator is
 * looked up at each call, and an empty one means English.
 */
#include "platform/Translate.h"

#include <cstring>
#include <utility>
#include <vector>

AnsiString Translate(const char* context, const char* text) {
  const Translator& translator = InstalledHooks().Translates;
  return translator ? translator(context, text, -1) : AnsiString(text);
}

AnsiString Translate(const char* context, const char* text, const char*, int count) {
  const Translator& translator = InstalledHooks().Translates;
  const AnsiString number = IntToStr(count);
  AnsiString english;
  for (const char* at = text; *at != '\0'; ++at) {
    if (at[0] == '%' && at[1] == 'n') {
      english += number;
      ++at;
    } else if (std::strncmp(at, "(s)", 3) == 0) {
      if (count != 1) english += 's';
      at += 2;
    } else {
      english += *at;
    }
  }
  if (!translator) return english;
  // A translator without this text gives it back with the count filled in.
  AnsiString translated = translator(context, text, count);
  // Rebuilds what a translator returns for a text it does not know: for "%n memo(s)" and 2 that is
  // "2 memo(s)", so the finished English "2 memos" is returned instead.
  AnsiString untranslated = text;
  for (std::size_t at = untranslated.find("%n"); at != AnsiString::npos;
       at = untranslated.find("%n", at + number.size()))
    untranslated.replace(at, 2, number);
  return translated == untranslated ? english : translated;
}

AnsiString FillIn(const AnsiString& pattern, std::initializer_list<AnsiString> arguments) {
  const std::vector<AnsiString> values(arguments);
  AnsiString result;
  result.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // A place without an argument stays as written; "%12" is place 1 followed by a "2".
    if (pattern[i] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < values.size()) {
      result += values[next - '1'];
      ++i;
    } else {
      result += pattern[i];
    }
  }
  return result;
}
