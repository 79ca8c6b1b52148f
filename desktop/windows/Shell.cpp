#include "desktop/windows/Shell.h"

#include <windows.h>
#include <shellapi.h>

bool OpenWithShell(const QString& address) {
  const std::wstring wide = address.toStdWString();
  const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // The shell's old convention: above 32 is success.
  return reinterpret_cast<INT_PTR>(result) > 32;
}
