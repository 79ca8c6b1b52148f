#include "desktop/Console.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

bool attached = false;

// A windowed start that took the prompt's console has no standard handles
// of its own: it writes to the console's screen directly.
HANDLE handleOf(StandardStream stream) {
  const HANDLE given = ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (given != nullptr && given != INVALID_HANDLE_VALUE) return given;
  if (!attached) return nullptr;
  static const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, OPEN_EXISTING, 0, nullptr);
  return screen != INVALID_HANDLE_VALUE ? screen : nullptr;
}

// A console window that Windows opened for this program alone ("start", a
// double click in the Explorer) closes with it, before anyone could read
// it. A console without a window of its own (a terminal's, as Wine's on
// Linux) stays.
bool closesWithThisProgram() {
  DWORD processes[2];
  const HWND window = ::GetConsoleWindow();
  return window != nullptr && ::IsWindowVisible(window) && ::GetConsoleProcessList(processes, 2) == 1;
}

// Whether a message box could be seen and answered at all: a scheduled
// task of a user who is not logged on runs where no one can click it.
bool someoneCanSeeABox() {
  USEROBJECTFLAGS flags{};
  return ::GetUserObjectInformationW(::GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags, nullptr) &&
         (flags.dwFlags & WSF_VISIBLE) != 0;
}

// What would be lost, shown in one box once the program has let go of
// everything (the one-copy lock above all), so that no box holds it.
std::wstring unseen;
bool unseenIsAnError = false;
bool showingAtExit = false;

void showTheUnseen() {
  if (!unseen.empty() && someoneCanSeeABox())
    ::MessageBoxW(nullptr, unseen.c_str(), L"Respito", MB_OK | (unseenIsAnError ? MB_ICONERROR : MB_ICONINFORMATION));
}

void keepForABox(StandardStream stream, const QString& text) {
  if (!showingAtExit) showingAtExit = std::atexit(showTheUnseen) == 0;
  QString shown = text.trimmed();
  if (shown.startsWith(QLatin1String("respito: "))) shown.remove(0, 9);
  if (!unseen.empty()) unseen += L"\n";
  unseen += shown.toStdWString();
  if (stream == StandardStream::Error) unseenIsAnError = true;
}

}  // namespace

void ReachTheStartingConsole() {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  const auto given = [](HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; };
  if (given(output) && given(error)) return;
  attached = ::AttachConsole(ATTACH_PARENT_PROCESS) != 0;
}

void WriteToStandard(StandardStream stream, const QString& text) {
  if (text.isEmpty()) return;
  const HANDLE handle = handleOf(stream);
  if (handle == nullptr) {
    keepForABox(stream, text);
    return;
  }
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode)) {
    if (closesWithThisProgram()) {
      keepForABox(stream, text);
      return;
    }
    // The console shows UTF-16 as it is, whatever its code page.
    const std::wstring wide = text.toStdWString();
    for (std::size_t done = 0; done < wide.size();) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
      if (!::WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr) || written == 0) return;
      done += written;
    }
    return;
  }
  // A pipe or a file gets UTF-8, with Windows' line ends, as a program's
  // text-mode output has them.
  QString lines = text;
  lines.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  const QByteArray bytes = lines.toUtf8();
  for (qsizetype done = 0; done < bytes.size();) {
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.constData() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
        written == 0)
      return;
    done += written;
  }
}

std::optional<QByteArray> ReadUnseenLine(const QString& prompt, int longest) {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  // A windowed start that took the prompt's console reads its keyboard.
  if ((input == nullptr || input == INVALID_HANDLE_VALUE) && attached)
    input = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return std::nullopt;
  DWORD shown = 0;
  if (::GetConsoleMode(input, &shown)) {
    WriteToStandard(StandardStream::Error, prompt);
    ::SetConsoleMode(input, (shown & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT);
    std::wstring typed;
    bool ended = true;
    for (;;) {
      wchar_t character = 0;
      DWORD got = 0;
      if (!::ReadConsoleW(input, &character, 1, &got, nullptr) || got == 0) break;
      ended = false;
      if (character == L'\n') break;
      if (character != L'\r') typed += character;
      if (typed.size() > static_cast<std::size_t>(longest)) break;
    }
    ::SetConsoleMode(input, shown);
    WriteToStandard(StandardStream::Error, QStringLiteral("\n"));
    const QByteArray line = QString::fromStdWString(typed).toUtf8();
    if (ended || line.size() > longest) return std::nullopt;
    return line;
  }
  // A pipe or a file: bytes, as the other side wrote them.
  QByteArray line;
  bool tooLong = false;
  for (;;) {
    char byte = 0;
    DWORD got = 0;
    if (!::ReadFile(input, &byte, 1, &got, nullptr) || got == 0) {
      if (line.isEmpty()) return std::nullopt;
      break;
    }
    if (byte == '\n') break;
    if (line.size() >= longest) tooLong = true;
    if (!tooLong) line += byte;
  }
  if (tooLong) return std::nullopt;
  if (line.endsWith('\r')) line.chop(1);
  return line;
}
