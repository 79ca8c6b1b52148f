// Texts as the older program wrote them: in its ANSI code page, Windows-1252,
// where this program writes UTF-8.
#pragma once

#include "platform/SysUtils.h"

bool IsUtf8(const AnsiString& text);
// The text itself when it is UTF-8; otherwise its bytes read as Windows-1252
// and written as UTF-8.
AnsiString Utf8Of(const AnsiString& text);
// The UTF-8 text in Windows-1252, so that a file of the older program stays
// in its character set; false where the text is no UTF-8 or holds a
// character that has no place in that code page.
bool Windows1252Of(const AnsiString& text, AnsiString& result);
