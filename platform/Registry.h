// The registry of the run time. On Linux it is kept in one text file in the
// REGEDIT4 format at $XDG_CONFIG_HOME/respito/registry.reg, and the Run key
// is the XDG autostart folder: each of its values is a desktop entry that
// starts the value's path. On Windows it is the real registry, where the keys
// of HKEY_LOCAL_MACHINE live under HKEY_CURRENT_USER (only an administrator
// may write the machine's), taken over from where the older program left them
// at their first open.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/SysUtils.h"

using HKEY = uint32_t;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr uint32_t KEY_ALL_ACCESS = 0x000F003F;

class TRegistry {
 public:
  TRegistry();
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey = HKEY_CURRENT_USER;

  // A path that begins with "\" is taken from the root, any other from the
  // current key. Opening asks for full access, which a store the user may not
  // write cannot give: the result is then false and nothing is raised.
  bool OpenKey(const AnsiString& key, bool canCreate);
  // Why the last OpenKey gave false, in a sentence; "" when the key was only
  // missing.
  const AnsiString& LastError() const { return lastError_; }
  // Whether that was a store that exists but could not be read (held by
  // another program, too large, in a folder others can write): its values are
  // unknown, and defaults must not stand in for them.
  bool StoreUnread() const { return storeUnread_; }
  // Closing a key drops the writes of an update not yet ended.
  void CloseKey();
  bool ValueExists(const AnsiString& name);
  // Raise ERegistryException "Failed to get data for '%s'" or
  // "Invalid data type for '%s'".
  int32_t ReadInteger(const AnsiString& name);
  AnsiString ReadString(const AnsiString& name);
  // Raise ERegistryException "Failed to set data for '%s'" when no key is
  // current or the store cannot be written; the store is then as it was.
  void WriteInteger(const AnsiString& name, int32_t value);
  void WriteString(const AnsiString& name, const AnsiString& value);
  // Several integers in one write of the store, so that a failure leaves
  // none of them written; the error names the first.
  void WriteIntegers(const std::vector<std::pair<AnsiString, int32_t>>& values);
  bool DeleteValue(const AnsiString& name);
  // The writes and deletions between these two reach the store in one write
  // of the file, so that a failure leaves none of them written; EndUpdate
  // raises the error of the first.
  void BeginUpdate();
  void EndUpdate();

  // The settings file and the autostart folder; "" on Windows, which has
  // neither.
  static AnsiString StoreFileName();
  static AnsiString AutostartFolder();
  // The Exec value of a desktop entry that runs exactly this program.
  static AnsiString DesktopExecQuote(const AnsiString& path);

 private:
  struct Store;
  struct StoreEntry;
  // A value of the current key that is of the kind asked for, or the error.
  const StoreEntry& readValue(const AnsiString& name, int kind) const;
  void writeValues(const std::vector<StoreEntry>& entries);
  bool failOpen(const AnsiString& why, bool storeUnread);
  // Writes the store whole; on failure it is read back as it is on disk.
  void writeStore(const AnsiString& firstName);
  std::unique_ptr<Store> store_;
  AnsiString currentKey_;
  bool open_ = false;
  AnsiString lastError_;
  bool storeUnread_ = false;
  bool updating_ = false;
  // The first value written since BeginUpdate; "" while nothing is pending.
  AnsiString pendingFirst_;
};
