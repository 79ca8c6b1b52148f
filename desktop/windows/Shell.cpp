/*
 * Opens addresses through the Windows shell and connects a windowed program's output to its
 * parent's console.
 */
#include "desktop/windows/Shell.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

bool OpenWithShell(const QString& address) {
  const std::wstring wide = address.toStdWString();
  const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // The shell's old convention: above 32 is success.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

void PrintToTheStartingConsole() {
  const bool outputGiven = ::GetStdHandle(STD_OUTPUT_HANDLE) != nullptr;
  const bool errorGiven = ::GetStdHandle(STD_ERROR_HANDLE) != nullptr;
  if ((outputGiven && errorGiven) || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  // Only a stream without a handle is reopened: with output sent to a file, stdout keeps it and
  // just stderr goes to the console.
  if (!outputGiven) std::freopen("CONOUT$", "w", stdout);
  if (!errorGiven) std::freopen("CONOUT$", "w", stderr);
}
