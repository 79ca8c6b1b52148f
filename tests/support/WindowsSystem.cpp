/*
 * Wraps the Windows calls that the tests need behind plain standard types. The registry
 * redirection is a pair of calls, on before the test and off after it with the same name; the
 * other functions each stand alone. Text crosses between UTF-8 or ASCII and UTF-16 here, and
 * failures come back as false or an empty string, except that a failed redirection ends the
 * program.
 */
#include "support/WindowsSystem.h"

#include <windows.h>

#include <cstdlib>

void RedirectRegistry(const std::string& name, bool on) {
  const std::wstring own = L"Software\\RespitoTests\\" + std::wstring(name.begin(), name.end());
  // The overrides are lifted before the deletions, because until then HKEY_CURRENT_USER means the
  // test's own key and the path would be looked up inside it.
  if (!on) {
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, own.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, own.c_str());
    // Only when no other test's keys are left in it.
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\RespitoTests");
    return;
  }
  // Both keys are created before either override, while HKEY_CURRENT_USER is still the real one.
  // Any failure aborts, since going on would let the tests write to the real registry. The handles
  // can be closed afterwards, as the system keeps its own reference to the keys.
  HKEY user = nullptr, machine = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, (own + L"\\USER").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user,
                        nullptr) != ERROR_SUCCESS ||
      ::RegCreateKeyExW(HKEY_CURRENT_USER, (own + L"\\MACHINE").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &machine, nullptr) != ERROR_SUCCESS ||
      ::RegOverridePredefKey(HKEY_CURRENT_USER, user) != ERROR_SUCCESS ||
      ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine) != ERROR_SUCCESS)
    std::abort();
  ::RegCloseKey(user);
  ::RegCloseKey(machine);
}

std::string UserLocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  const int length = ::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  std::string text;
  // The length includes the closing null: "en-US" gives 6 and five characters are copied. A failed
  // call gives 0 and so an empty string.
  for (int i = 0; i + 1 < length; ++i) text += static_cast<char>(name[i]);
  return text;
}

namespace {

// The length of -1 makes the call count the closing null too, so the result of "abc" has size 4.
// Use it through c_str(), as the callers here do, and not for joining strings.
std::wstring wide(const std::string& text) {
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), length);
  return result;
}

}  // namespace

bool SetModifiedTime(const std::string& fileName, long long nanoseconds) {
  const HANDLE file =
      ::CreateFileW(wide(fileName).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // FILETIME counts 100 ns from 1601.
  const unsigned long long ticks = static_cast<unsigned long long>(nanoseconds / 100 + 116444736000000000LL);
  // FILETIME holds the 64-bit count as two halves, the low 32 bits first.
  FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  const bool set = ::SetFileTime(file, nullptr, nullptr, &time) != 0;
  ::CloseHandle(file);
  return set;
}

bool RenameOver(const std::string& from, const std::string& to) {
  return ::MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// The strings go in as the new formats and come out as the old ones, so a second call with the
// same two variables puts the user's formats back.
bool SwapUserDateTimeFormats(std::string& shortDate, std::string& timeFormat) {
  const LCTYPE types[] = {LOCALE_SSHORTDATE, LOCALE_STIMEFORMAT};
  std::string* values[] = {&shortDate, &timeFormat};
  for (int n = 0; n < 2; ++n) {
    wchar_t before[128];
    const int length = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, types[n], before, 128);
    if (length <= 0 || ::SetLocaleInfoW(LOCALE_USER_DEFAULT, types[n], wide(*values[n]).c_str()) == 0) return false;
    values[n]->clear();
    for (int i = 0; i + 1 < length; ++i) *values[n] += static_cast<char>(before[i]);
  }
  return true;
}
