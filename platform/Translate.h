// Texts of the core that the user reads pass through the interface's
// translator, which the program sets at start; without one, and for every
// text it does not know, the English text stands.
#pragma once

#include <functional>
#include <initializer_list>

#include "platform/RunTimeHooks.h"
#include "platform/SysUtils.h"

// The translator is InstalledHooks().Translates.
AnsiString Translate(const char* context, const char* text);
// A counted text: "%n" stands for the count, and a translation gives the
// language's forms for it. The English text marks its plural as "(s)": left
// untranslated, it reads "1 memo" and "2 memos". The unused argument keeps
// the order of Qt's translate(), so that lupdate finds the forms.
AnsiString Translate(const char* context, const char* text, const char* disambiguation, int count);

// Fills the places %1 to %9 of a pattern in one pass, so that an argument
// holding "%2" (a file name may) stays as it is, and a translation may put
// the places in another order.
AnsiString FillIn(const AnsiString& pattern, std::initializer_list<AnsiString> arguments);
