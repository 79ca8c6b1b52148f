#include "platform/Translate.h"

#include <utility>
#include <vector>

namespace {
Translator translator;
}

void SetTranslator(Translator newTranslator) { translator = std::move(newTranslator); }

AnsiString Translate(const char* context, const char* text) {
  return translator ? translator(context, text) : AnsiString(text);
}

AnsiString FillIn(const AnsiString& pattern, std::initializer_list<AnsiString> arguments) {
  const std::vector<AnsiString> values(arguments);
  AnsiString result;
  result.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (pattern[i] == '%' && next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < values.size()) {
      result += values[next - '1'];
      ++i;
    } else {
      result += pattern[i];
    }
  }
  return result;
}
