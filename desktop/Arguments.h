// The command line's arguments as the bytes the user gave.
#pragma once

#include <QByteArray>
#include <QList>

// Call after the application object is made.
QList<QByteArray> ArgumentBytes(int argc, char** argv);
