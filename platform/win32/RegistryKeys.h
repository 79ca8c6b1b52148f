// The Windows registry through a small surface of our own, so that the
// registry's header (whose HKEY is the run time's number) and <windows.h>
// (whose HKEY is a handle) never meet in one file.
#pragma once

#include <cstdint>

#include "platform/SysUtils.h"

namespace RegistryKeys {

enum class Root { CurrentUser, LocalMachine };
// A 64-bit program sees the 64-bit view of HKEY_LOCAL_MACHINE\Software; a
// 32-bit program's keys lie in the 32-bit view.
enum class View { Native, Of32BitPrograms };
enum class Type { Missing, Dword, String, Other };

constexpr long NotFound = 2;  // ERROR_FILE_NOT_FOUND

// An open key, or nullptr with the system's error code in error.
void* Open(Root root, const AnsiString& path, bool canCreate, bool writable, View view, long& error);
void Close(void* key);
Type Query(void* key, const AnsiString& name, uint32_t& dword, AnsiString& text);
bool SetDword(void* key, const AnsiString& name, uint32_t value);
bool SetString(void* key, const AnsiString& name, const AnsiString& text);
bool Delete(void* key, const AnsiString& name);
// Every value of one key into another, with its type and data as they are.
bool CopyValues(void* from, void* to);

}  // namespace RegistryKeys
