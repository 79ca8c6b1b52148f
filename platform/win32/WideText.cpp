/*
 * Each conversion calls the system twice, once to measure and once to fill a string of that size.
 * Lengths are passed explicitly, so zeros inside a text are kept and no terminating zero is
 * counted in the result. SystemMessage puts the system's own text through the same conversion.
 */
#include "platform/win32/WideText.h"

#include <windows.h>

std::wstring WideOf(const AnsiString& text) {
  // The system call treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return std::wstring();
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

AnsiString Utf8OfWide(const wchar_t* text, std::size_t length) {
  if (length == 0) return AnsiString();
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  AnsiString out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
  return out;
}

AnsiString Utf8OfWide(const std::wstring& text) { return Utf8OfWide(text.data(), text.size()); }

AnsiString SystemMessage(unsigned long error) {
  wchar_t* buffer = nullptr;
  // The system allocates the text and stores its address in buffer, hence the cast; LocalFree must
  // release it, after the conversion.
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  AnsiString text = buffer != nullptr ? Utf8OfWide(buffer, length) : AnsiString();
  if (buffer != nullptr) ::LocalFree(buffer);
  // The system's sentences end in a full stop and a line break; the
  // messages that quote them add their own.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.' || text.back() == ' '))
    text.pop_back();
  return text.empty() ? "error " + IntToStr(static_cast<int64_t>(error)) : text;
}
