/*
 * Each function turns UTF-8 names and texts into UTF-16 and makes the matching registry call on a
 * key held as a void*. A key comes from Open, serves the other calls and goes back through Close.
 * Only Open hands on the system's error code; the others that report a result fold a failure into
 * false or Type::Missing.
 */
#include "platform/win32/RegistryKeys.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/win32/WideText.h"

namespace RegistryKeys {

namespace {
HKEY handleOf(void* key) { return static_cast<HKEY>(key); }
}  // namespace

void* Open(Root root, const AnsiString& path, bool canCreate, bool writable, View view, long& error) {
  const HKEY base = root == Root::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  REGSAM access = writable ? KEY_ALL_ACCESS : KEY_READ;
  if (view == View::Of32BitPrograms) access |= KEY_WOW64_32KEY;
  const std::wstring name = WideOf(path);
  HKEY key = nullptr;
  // RegCreateKeyExW also opens a key that already exists; the null disposition argument means that
  // the caller isn't told which of the two happened.
  const LONG result = canCreate ? ::RegCreateKeyExW(base, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                                    nullptr, &key, nullptr)
                                : ::RegOpenKeyExW(base, name.c_str(), 0, access, &key);
  error = result;
  return result == ERROR_SUCCESS ? key : nullptr;
}

void Close(void* key) {
  if (key != nullptr) ::RegCloseKey(handleOf(key));
}

// Asks for the size first, then for the data. Only the out parameter that matches the returned
// type is written; for Missing and Other both keep what the caller put in them.
Type Query(void* key, const AnsiString& name, uint32_t& dword, AnsiString& text) {
  const std::wstring value = WideOf(name);
  DWORD type = 0, size = 0;
  if (::RegQueryValueExW(handleOf(key), value.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return Type::Missing;
  // The extra character keeps the buffer from being empty when the value holds no data. The second
  // read is still limited by size, so a value that grew in between reads as Missing.
  std::vector<BYTE> data(size + sizeof(wchar_t));
  if (::RegQueryValueExW(handleOf(key), value.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    return Type::Missing;
  if (type == REG_DWORD && size == sizeof(DWORD)) {
    DWORD number = 0;
    std::memcpy(&number, data.data(), sizeof number);
    dword = number;
    return Type::Dword;
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    // "ab" stored with its zero is 6 bytes, so 3 characters, and 2 after the loop.
    std::size_t length = size / sizeof(wchar_t);
    const wchar_t* characters = reinterpret_cast<const wchar_t*>(data.data());
    // The stored size counts the terminating zero, where there is one.
    while (length > 0 && characters[length - 1] == L'\0') --length;
    text = Utf8OfWide(characters, length);
    return Type::String;
  }
  return Type::Other;
}

bool SetDword(void* key, const AnsiString& name, uint32_t value) {
  const DWORD number = value;
  return ::RegSetValueExW(handleOf(key), WideOf(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                          sizeof number) == ERROR_SUCCESS;
}

bool SetString(void* key, const AnsiString& name, const AnsiString& text) {
  const std::wstring wide = WideOf(text);
  // The terminating zero is part of the data.
  const DWORD size = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
  return ::RegSetValueExW(handleOf(key), WideOf(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                          size) == ERROR_SUCCESS;
}

bool Delete(void* key, const AnsiString& name) {
  return ::RegDeleteValueW(handleOf(key), WideOf(name).c_str()) == ERROR_SUCCESS;
}

// Stops at the first failure; values copied before it stay in the target.
bool CopyValues(void* from, void* to) {
  DWORD count = 0, longestName = 0, longestData = 0;
  if (::RegQueryInfoKeyW(handleOf(from), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                         &longestData, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  // The longest name is reported without its terminating zero, for which RegEnumValueW needs room.
  std::vector<wchar_t> name(longestName + 1);
  std::vector<BYTE> data(longestData + 1);
  for (DWORD index = 0; index < count; ++index) {
    // Both lengths go in as room and come back as what was used, so each round sets them anew.
    DWORD nameLength = static_cast<DWORD>(name.size()), size = static_cast<DWORD>(data.size()), type = 0;
    if (::RegEnumValueW(handleOf(from), index, name.data(), &nameLength, nullptr, &type, data.data(), &size) !=
        ERROR_SUCCESS)
      return false;
    if (::RegSetValueExW(handleOf(to), name.data(), 0, type, data.data(), size) != ERROR_SUCCESS) return false;
  }
  return true;
}

}  // namespace RegistryKeys
