#include "desktop/Arguments.h"

// Qt would turn bytes that are not UTF-8 into replacement characters, and a
// memo must never hold what the user did not write.
QList<QByteArray> ArgumentBytes(int argc, char** argv) {
  QList<QByteArray> given;
  for (int index = 0; index < argc; ++index) given << QByteArray(argv[index]);
  return given;
}
