// Texts of the core that the user reads pass through the interface's
// translator, which the program sets at start; without one, and for every
// text it does not know, the English text stands.
#pragma once

#include <functional>
#include <initializer_list>

#include "platform/SysUtils.h"

using Translator = std::function<AnsiString(const char* context, const char* text)>;
void SetTranslator(Translator translator);
AnsiString Translate(const char* context, const char* text);

// Fills the places %1 to %9 of a pattern in one pass, so that an argument
// holding "%2" (a file name may) stays as it is, and a translation may put
// the places in another order.
AnsiString FillIn(const AnsiString& pattern, std::initializer_list<AnsiString> arguments);
