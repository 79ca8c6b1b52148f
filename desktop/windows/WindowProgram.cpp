#include "desktop/windows/WindowProgram.h"

#include <QCoreApplication>
#include <windows.h>

#include <string>

#include "desktop/Console.h"

namespace {

// The command line after the program's own name, as Windows hands it over,
// so that every argument reaches the window's program exactly as typed.
const wchar_t* argumentsOf(const wchar_t* commandLine) {
  const wchar_t* rest = commandLine;
  if (*rest == L'"') {
    ++rest;
    while (*rest != L'\0' && *rest != L'"') ++rest;
    if (*rest == L'"') ++rest;
  } else {
    while (*rest != L'\0' && *rest != L' ' && *rest != L'\t') ++rest;
  }
  return rest;
}

std::wstring windowProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t dot = path.find_last_of(L'.');
  const std::size_t slash = path.find_last_of(L"\\/");
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) path.resize(dot);
  return path + L".exe";
}

QString systemMessage(DWORD error) {
  wchar_t* text = nullptr;
  ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const QString message = text != nullptr ? QString::fromWCharArray(text).trimmed() : QString::number(error);
  ::LocalFree(text);
  return message;
}

}  // namespace

int StartTheWindowProgram() {
  const std::wstring program = windowProgramPath();
  std::wstring commandLine = L"\"" + program + L"\"" + argumentsOf(::GetCommandLineW());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    const DWORD error = ::GetLastError();
    WriteToStandard(StandardStream::Error,
                    "respito: " +
                        QCoreApplication::translate("CommandLine", "%1 could not be started: %2")
                            .arg(QString::fromStdWString(program), systemMessage(error)) +
                        "\n");
    return 1;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return 0;
}
