// Windows that keep inside the work area of their screen. A window larger
// than the room a screen leaves beside its taskbars (a small screen, a large
// scaling) would reach under a taskbar or past the screen's edge, where its
// status bar or its buttons cannot be reached: it is shrunk to the work
// area, what it holds scrolls (a main window's central widget; a dialog's
// rows above its last row of buttons, which stays in sight; else all of
// it), and it is moved inside.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// The frame rectangle a window of this frame rectangle takes in the work
// area: no larger than the work area, moved inside it as little as may be.
QRect FittedFrame(const QRect& workArea, const QRect& frame);

// Fits each of the program's windows and dialogs as it is shown, and again
// once the window manager has put its frame around it. Installed once.
void KeepWindowsInWorkArea();
