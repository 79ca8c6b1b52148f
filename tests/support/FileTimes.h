// What the tests of outside changes do to a file behind the store's back,
// each platform its own way (support/linux, support/windows).
#pragma once

#include <optional>

#include "platform/FileStream.h"

// Gives the file the modification time the identity has; false when the
// system refuses.
bool SetModifiedLike(const AnsiString& fileName, const FileIdentity& earlier);
// Appends to the file in place, its modification time then set that many
// seconds back; false when the append failed.
bool AppendBackdated(const AnsiString& fileName, const AnsiString& bytes, int secondsBack);
// Whether another program can rename a file over one that the store holds
// open while it reads it. Windows renames nothing over an open file.
bool RenamesOverAnOpenFile();
// The file's permission bits where the system keeps them (POSIX); none on
// Windows, whose files are private by their folder's rights.
std::optional<unsigned> PermissionBitsOf(const AnsiString& fileName);
