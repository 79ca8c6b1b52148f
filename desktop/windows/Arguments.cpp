#include "desktop/Arguments.h"

#include <QCoreApplication>
#include <QStringList>

// Windows hands the arguments over in UTF-16, which Qt reads as given.
QList<QByteArray> ArgumentBytes(int, char**) {
  QList<QByteArray> given;
  for (const QString& argument : QCoreApplication::arguments()) given << argument.toUtf8();
  return given;
}
