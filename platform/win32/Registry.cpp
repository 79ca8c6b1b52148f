#include "platform/Registry.h"
#include "platform/RegistryParts.h"

#include "platform/Translate.h"
#include "platform/win32/RegistryKeys.h"
#include "platform/win32/WideText.h"

namespace {

using RegistryKeys::Root;
using RegistryKeys::Type;
using RegistryKeys::View;

const char* const RunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const SoftwarePrefix = "Software\\";
const char* const VirtualStore = "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\";

using RegistryParts::NormalisedPath;
using RegistryParts::SameNoCase;

AnsiString rootName(HKEY root) {
  return root == HKEY_LOCAL_MACHINE  ? "HKEY_LOCAL_MACHINE"
         : root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER"
                                     : "HKEY_" + IntToStr(root);
}

AnsiString failedToSet(const AnsiString& name) {
  return FillIn(Translate("TRegistry", "Failed to set data for '%1'"), {name});
}

// Where the older program's values of a HKEY_LOCAL_MACHINE key may be, best
// first: the per-user copy that Windows made of a 32-bit program's writes
// it redirected (which that program itself then read), then the key itself
// in the 32-bit view the older program used, then in the 64-bit view.
void* olderProgramsKey(const AnsiString& path) {
  std::vector<std::pair<Root, std::pair<AnsiString, View>>> places;
  if (LowerCase(path).rfind(LowerCase(SoftwarePrefix), 0) == 0) {
    const AnsiString under = path.substr(std::string(SoftwarePrefix).size());
    places.push_back({Root::CurrentUser, {VirtualStore + AnsiString("WOW6432Node\\") + under, View::Native}});
    places.push_back({Root::CurrentUser, {VirtualStore + under, View::Native}});
  }
  places.push_back({Root::LocalMachine, {path, View::Of32BitPrograms}});
  places.push_back({Root::LocalMachine, {path, View::Native}});
  for (const auto& [root, place] : places) {
    long error = 0;
    if (void* key = RegistryKeys::Open(root, place.first, false, false, place.second, error)) return key;
  }
  return nullptr;
}

}  // namespace

// The key open now, and its path from the user's root.
struct TRegistry::Store {
  void* key = nullptr;
  AnsiString path;
};

TRegistry::TRegistry() : store_(new Store) {}

TRegistry::~TRegistry() { CloseKey(); }

// The settings live in the registry itself and start at login through the
// real Run key: no files stand in for them.
AnsiString TRegistry::StoreFileName() { return AnsiString(); }
AnsiString TRegistry::AutostartFolder() { return AnsiString(); }

bool TRegistry::failOpen(const AnsiString& why, bool storeUnread) {
  lastError_ = why;
  storeUnread_ = storeUnread;
  return false;
}

bool TRegistry::OpenKey(const AnsiString& key, bool canCreate) {
  lastError_.clear();
  storeUnread_ = false;
  const AnsiString relative = NormalisedPath(key);
  AnsiString path =
      (!key.empty() && key[0] == '\\') || !open_ ? relative : NormalisedPath(store_->path + "\\" + relative);
  if (RootKey != HKEY_CURRENT_USER && RootKey != HKEY_LOCAL_MACHINE) return false;
  // HKEY_LOCAL_MACHINE is writable by administrators only since Windows
  // Vista: every save would fail for everyone else. Its keys live in the
  // user's own part, taken over at the first open from where the older
  // program left them.
  const bool runKey = SameNoCase(path, RunKeyPath);
  long error = 0;
  // The Run key is there on every Windows; a fresh Wine prefix may lack it.
  void* opened = RegistryKeys::Open(Root::CurrentUser, path, canCreate || runKey, true, View::Native, error);
  if (opened == nullptr && error == RegistryKeys::NotFound && RootKey == HKEY_LOCAL_MACHINE && !runKey) {
    if (void* older = olderProgramsKey(path)) {
      opened = RegistryKeys::Open(Root::CurrentUser, path, true, true, View::Native, error);
      if (opened != nullptr && !RegistryKeys::CopyValues(older, opened)) {
        RegistryKeys::Close(opened);
        opened = nullptr;
      }
      RegistryKeys::Close(older);
    }
  }
  if (opened == nullptr) {
    if (error == RegistryKeys::NotFound) return false;
    return failOpen(FillIn(Translate("TRegistry", "The registry key %1 cannot be opened: %2."),
                           {"HKEY_CURRENT_USER\\" + path, SystemMessage(static_cast<unsigned long>(error))}),
                    false);
  }
  RegistryKeys::Close(store_->key);
  store_->key = opened;
  store_->path = path;
  currentKey_ = rootName(RootKey) + "\\" + path;
  open_ = true;
  return true;
}

void TRegistry::CloseKey() {
  RegistryKeys::Close(store_->key);
  store_->key = nullptr;
  store_->path.clear();
  updating_ = false;
  pendingFirst_.clear();
  open_ = false;
  currentKey_.clear();
}

// Each value is written by itself: the registry keeps every write at once.
void TRegistry::BeginUpdate() { updating_ = true; }
void TRegistry::EndUpdate() { updating_ = false; }

bool TRegistry::ValueExists(const AnsiString& name) {
  uint32_t dword = 0;
  AnsiString text;
  return open_ && RegistryKeys::Query(store_->key, name, dword, text) != Type::Missing;
}

int32_t TRegistry::ReadInteger(const AnsiString& name) {
  uint32_t dword = 0;
  AnsiString text;
  const Type type = open_ ? RegistryKeys::Query(store_->key, name, dword, text) : Type::Missing;
  if (type == Type::Missing)
    throw ERegistryException(FillIn(Translate("TRegistry", "Failed to get data for '%1'"), {name}));
  if (type != Type::Dword)
    throw ERegistryException(FillIn(Translate("TRegistry", "Invalid data type for '%1'"), {name}));
  return static_cast<int32_t>(dword);
}

AnsiString TRegistry::ReadString(const AnsiString& name) {
  uint32_t dword = 0;
  AnsiString text;
  const Type type = open_ ? RegistryKeys::Query(store_->key, name, dword, text) : Type::Missing;
  if (type == Type::Missing)
    throw ERegistryException(FillIn(Translate("TRegistry", "Failed to get data for '%1'"), {name}));
  if (type != Type::String)
    throw ERegistryException(FillIn(Translate("TRegistry", "Invalid data type for '%1'"), {name}));
  return text;
}

void TRegistry::WriteInteger(const AnsiString& name, int32_t value) {
  if (!open_ || !RegistryKeys::SetDword(store_->key, name, static_cast<uint32_t>(value)))
    throw ERegistryException(failedToSet(name));
}

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value) {
  if (!open_ || !RegistryKeys::SetString(store_->key, name, value)) throw ERegistryException(failedToSet(name));
}

void TRegistry::WriteIntegers(const std::vector<std::pair<AnsiString, int32_t>>& values) {
  for (const auto& [name, value] : values) WriteInteger(name, value);
}

bool TRegistry::DeleteValue(const AnsiString& name) { return open_ && RegistryKeys::Delete(store_->key, name); }
