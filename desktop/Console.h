// Where the command line's words go: a terminal, a pipe or a file, and on
// Windows a console, which takes its text as UTF-16 and would show UTF-8
// bytes in its own code page.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

enum class StandardStream { Output, Error };

// Before the first word. A Windows program built for windows has no console
// of its own: it takes the one of the prompt that started it, where its
// output is not already sent elsewhere.
void ReachTheStartingConsole();
// The text whole, at once: UTF-8 to a file, a pipe or a terminal. Where a
// Windows start has nowhere anyone could read it (the Run box, a shortcut,
// a console made by "start" that closes with the program), it is shown in
// a message box as the program ends instead of being lost.
void WriteToStandard(StandardStream stream, const QString& text);
// A secret typed or piped in: one line of standard input, without its line
// end. Where standard input is a terminal or a console, the prompt goes to
// standard error and what is typed is not shown. Nothing at the end of the
// input before any line, or for a line longer than the bytes allowed.
std::optional<QByteArray> ReadUnseenLine(const QString& prompt, int longest);
