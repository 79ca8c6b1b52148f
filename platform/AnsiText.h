// Texts as the older program wrote them: in its ANSI code page, Windows-1252,
// where this program writes UTF-8.
#pragma once

#include "platform/SysUtils.h"

bool IsUtf8(const AnsiString& text);
// The text itself when it is UTF-8; otherwise its bytes read as Windows-1252
// and written as UTF-8.
AnsiString Utf8Of(const AnsiString& text);
