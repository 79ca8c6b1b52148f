// What the file stream's implementation for each system shares: the test
// seams and the errors it raises.
#pragma once

#include "platform/FileStream.h"

namespace FileStreamParts {

// The name a temporary file of a save carries after a dot and the file's name.
constexpr const char* SaveMark = ".respito-save-";

WriteFault CurrentWriteFault();
ReadHook CurrentReadHook();
ReplaceHook CurrentReplaceHook();

// EFCreateError "Cannot create file %s", with the reason; through a link the
// reason names the file the link leads to.
EFCreateError CannotCreate(const AnsiString& fileName, const AnsiString& target, const AnsiString& why);
// EWriteError "Cannot write file %s: <reason>".
EWriteError CannotWrite(const AnsiString& fileName, const AnsiString& why);
// EFOpenError "Cannot read file %s: <reason>".
EFOpenError CannotRead(const AnsiString& fileName, const AnsiString& why);

}  // namespace FileStreamParts
