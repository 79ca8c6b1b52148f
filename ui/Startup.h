// The program's start: the forms in their fixed order, then the message loop.
#pragma once

class TApplication;

// Starts the session, then creates the six forms, each into its global
// pointer, in the order in which each may rely on those before it.
void CreateForms(TApplication& application);
// Destroys the forms, the last made first, then the session.
void DestroyFormsAndSession(TApplication& application);
// Runs the whole program; an exception that escapes the start is shown in an
// error box and ends it. Returns the exit code: 0, also for a start that
// brought the running copy to the front; 1 for a start that failed, or when
// a signal ended the program and the slot being typed could not be saved.
// With the options of the command line it does what they say, without a
// window, and returns 2 for options that are wrong.
int RunProgram(int& argc, char** argv);
// SIGTERM and SIGHUP (the end of the session) and SIGINT quit through the
// event loop, which saves the slot being typed first.
void QuitOnSignals();
// When the X display's connection breaks, the slot being typed is saved
// before Qt ends the program.
void SaveTypingWhenTheDisplayIsLost();
// On a Wayland desktop with XWayland the X11 platform is chosen, unless the
// user chose one, so that the break notice can place itself and stay on top.
void PreferX11OnWayland();
