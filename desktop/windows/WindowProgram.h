// The console companion, respito.com, beside the windowed respito.exe: the
// command prompt finds it first for "respito", waits for it and reads its
// exit code, which a windowed program never gives the prompt.
#pragma once

// Starts respito.exe beside this program with the arguments given, for the
// window, and does not wait for it: the window outlives the command, as any
// windowed program started from the prompt does. Returns the exit code: 0
// started, 1 when it could not be (said on standard error).
int StartTheWindowProgram();
