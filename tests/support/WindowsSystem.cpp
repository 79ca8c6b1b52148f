#include "support/WindowsSystem.h"

#include <cstdlib>
#include <windows.h>

void RedirectRegistry(const std::string& name, bool on) {
  const std::wstring own = L"Software\\RespitoTests\\" + std::wstring(name.begin(), name.end());
  if (!on) {
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, own.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, own.c_str());
    // Only when no other test's keys are left in it.
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\RespitoTests");
    return;
  }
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
  for (int i = 0; i + 1 < length; ++i) text += static_cast<char>(name[i]);
  return text;
}
