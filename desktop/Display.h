// Whether a window could be shown at all. Qt ends a program whose platform
// finds no display with an abort; a start from ssh or a text console should
// hear why instead.
#pragma once

// argv: the start's arguments, which may name a platform or a display.
bool DisplayReachable(int argc, char** argv);
