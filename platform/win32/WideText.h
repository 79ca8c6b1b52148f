// Windows names files and keys in UTF-16; the program's texts are UTF-8.
// They are converted at the system's edge only.
#pragma once

#include <string>

#include "platform/SysUtils.h"

std::wstring WideOf(const AnsiString& text);
AnsiString Utf8OfWide(const wchar_t* text, std::size_t length);
AnsiString Utf8OfWide(const std::wstring& text);
// The system's sentence for an error code of GetLastError or the registry.
AnsiString SystemMessage(unsigned long error);
