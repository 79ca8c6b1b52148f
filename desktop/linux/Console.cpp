#include "desktop/Console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

// A terminal reads UTF-8 bytes, as a pipe or a file keeps them.
void ReachTheStartingConsole() {}

void WriteToStandard(StandardStream stream, const QString& text) {
  std::FILE* file = stream == StandardStream::Output ? stdout : stderr;
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file);
  std::fflush(file);
}

namespace {

// The terminal as it was, for a signal that ends the program while what is
// typed is hidden: the shell would be left without an echo.
termios shownTerminal{};

void restoreTheEchoAndEnd(int signal) {
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &shownTerminal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

std::optional<QByteArray> ReadUnseenLine(const QString& prompt, int longest) {
  const bool terminal = ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &shownTerminal) == 0;
  using Handler = void (*)(int);
  Handler interrupt = SIG_DFL, quit = SIG_DFL, hangUp = SIG_DFL, terminate = SIG_DFL;
  if (terminal) {
    WriteToStandard(StandardStream::Error, prompt);
    interrupt = std::signal(SIGINT, restoreTheEchoAndEnd);
    quit = std::signal(SIGQUIT, restoreTheEchoAndEnd);
    hangUp = std::signal(SIGHUP, restoreTheEchoAndEnd);
    terminate = std::signal(SIGTERM, restoreTheEchoAndEnd);
    termios hidden = shownTerminal;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    hidden.c_lflag |= ECHONL;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
  }
  QByteArray line;
  bool ended = false, tooLong = false;
  // Byte by byte: what follows the line stays unread for whoever reads next.
  for (;;) {
    char byte = 0;
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended = line.isEmpty();
      break;
    }
    if (byte == '\n') break;
    if (line.size() >= longest) tooLong = true;
    if (!tooLong) line += byte;
  }
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &shownTerminal);
    std::signal(SIGINT, interrupt);
    std::signal(SIGQUIT, quit);
    std::signal(SIGHUP, hangUp);
    std::signal(SIGTERM, terminate);
  }
  if (ended || tooLong) return std::nullopt;
  if (line.endsWith('\r')) line.chop(1);
  return line;
}
