// The version information of an executable. The build puts a version block
// into the program: a marker, then lines of "path<TAB>value", then an end
// marker; the paths are those of the string tables, such as
// "StringFileInfo\040904E4\FileVersion".
#pragma once

#include <cstdint>

#include "platform/SysUtils.h"

// The size of the buffer for the file's version block, 0 when it has none.
uint32_t GetFileVersionInfoSizeA(const char* fileName, uint32_t* handle);
bool GetFileVersionInfoA(const char* fileName, uint32_t handle, uint32_t size, void* data);
// Points value at the text of the sub-block within data, its length in length.
bool VerQueryValueA(const void* data, const char* subBlock, const char** value, uint32_t* length);

// The marker that opens a version block, and the one that closes it.
AnsiString VersionBlockStart();
AnsiString VersionBlockEnd();
