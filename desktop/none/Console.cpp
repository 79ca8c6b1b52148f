#include "desktop/Console.h"

#include <cstdio>

void ReachTheStartingConsole() {}

void WriteToStandard(StandardStream stream, const QString& text) {
  std::FILE* file = stream == StandardStream::Output ? stdout : stderr;
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file);
  std::fflush(file);
}
