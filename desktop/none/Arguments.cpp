#include "desktop/Arguments.h"

#include <QCoreApplication>
#include <QStringList>

// Qt reads the arguments in the system's own encoding.
QList<QByteArray> ArgumentBytes(int, char**) {
  QList<QByteArray> given;
  for (const QString& argument : QCoreApplication::arguments()) given << argument.toUtf8();
  return given;
}
