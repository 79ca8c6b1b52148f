/*
 * Serves the console through C's stdio: text goes out as UTF-8 and is flushed at once, and a line
 * is read from standard input byte by byte.
 */
#include "desktop/Console.h"

#include <cstdio>

void ReachTheStartingConsole() {}

void WriteToStandard(StandardStream stream, const QString& text) {
  std::FILE* file = stream == StandardStream::Output ? stdout : stderr;
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file);
  std::fflush(file);
}

// Qt alone cannot hide what a terminal shows: the line is read as typed.
std::optional<QByteArray> ReadUnseenLine(const QString&, int longest) {
  QByteArray line;
  bool tooLong = false;
  for (;;) {
    const int byte = std::fgetc(stdin);
    if (byte == EOF) {
      if (line.isEmpty()) return std::nullopt;
      break;
    }
    if (byte == '\n') break;
    // An overlong line is still read to its end, so that its rest is not taken for the next line.
    if (line.size() >= longest) tooLong = true;
    if (!tooLong) line += static_cast<char>(byte);
  }
  if (tooLong) return std::nullopt;
  if (line.endsWith('\r')) line.chop(1);
  return line;
}
