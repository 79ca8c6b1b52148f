/*
 * Keeps registry keys and values in one REGEDIT4 text file, except for the Run key, whose values
 * are desktop entry files in the autostart folder. OpenKey checks the file and loads all of it
 * into store_; reads are then served from memory, while a write changes memory and rewrites the
 * whole file. Between BeginUpdate and EndUpdate store changes stay in memory, with the first
 * changed name in pendingFirst_, and EndUpdate writes them together; closing the key first drops
 * them. After a failed write the store is loaded again, so that memory does not keep values the
 * file lacks.
 */
#include "platform/Registry.h"
#include "platform/RegistryParts.h"
#include "platform/Translate.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unordered_map>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/Application.h"
#include "platform/FileStream.h"

namespace {

const char* const RunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

AnsiString rootName(HKEY root) {
  switch (root) {
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    default: return "HKEY_" + IntToStr(root);
  }
}

using RegistryParts::NormalisedPath;
using RegistryParts::SameNoCase;

// The inverse of unescapeText: a"b becomes a\"b, and a line feed becomes \n in two characters,
// because load splits the store at line feeds before it looks at quotes.
AnsiString escapeText(const AnsiString& text) {
  AnsiString out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// Reads a quoted text starting at the opening quote; at is left after the
// closing one. False when the text is not closed.
bool unescapeText(const AnsiString& line, std::size_t& at, AnsiString& text) {
  if (at >= line.size() || line[at] != '"') return false;
  text.clear();
  for (++at; at < line.size(); ++at) {
    char c = line[at];
    if (c == '"') {
      ++at;
      return true;
    }
    // The character after a backslash stands for itself, except n, which gives a line feed. A
    // backslash that ends the line is kept as text, and the call then fails for want of a closing
    // quote.
    if (c == '\\' && at + 1 < line.size()) {
      c = line[++at];
      if (c == 'n') c = '\n';
    }
    text += c;
  }
  return false;
}

// A settings store is a few hundred bytes; past this it is no store a person
// or this program wrote, and reading it would only exhaust memory.
constexpr int64_t LargestStore = int64_t(16) << 20;

// A writer holds its lock only while it replaces the file; a lock held
// longer than this is another program's that will not let go soon.
constexpr int LockTries = 40;
// The last try gives up without a pause, so 40 tries wait 39 times 50 ms, just under two seconds
// in all.
constexpr long LockRetryNanoseconds = 50L * 1000 * 1000;

AnsiString cannotRead(const AnsiString& fileName, const AnsiString& why) {
  return FillIn(Translate("TRegistry", "The settings file %1 cannot be read: %2."), {fileName, why});
}

AnsiString tooLarge(const AnsiString& fileName, int64_t size) {
  return FillIn(Translate("TRegistry", "The settings file %1 holds %2 bytes, more than can be read; it is left as it is."),
                {fileName, IntToStr(size)});
}

// The whole store, or why it cannot be read ("" also when it is missing,
// which leaves bytes empty).
AnsiString readStore(const AnsiString& fileName, AnsiString& bytes) {
  bytes.clear();
  for (int attempt = 1;; ++attempt) {
    // Without O_NONBLOCK, opening a FIFO under this name would wait for a writer before the file
    // type could be checked.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    // Unless the folder is private, a symbolic link in place of the file makes the open fail
    // instead of being followed.
    if (AccessOf(ExtractFilePath(fileName)) != FolderAccess::Private) flags |= O_NOFOLLOW;
    const int fd = ::open(fileName.c_str(), flags);
    if (fd < 0) return errno == ENOENT ? AnsiString() : cannotRead(fileName, std::strerror(errno));
    struct stat info {};
    // Asked of the open descriptor rather than the name, so the file that is checked is the one
    // that is read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return cannotRead(fileName, Translate("TRegistry", "it is not a regular file"));
    }
    // The descriptor is closed and the name opened afresh on each try, so that a store replaced
    // during the wait is read in its new form.
    if (LockFile(fd, LOCK_SH) == LockResult::HeldByAnother) {
      ::close(fd);
      if (attempt == LockTries)
        return FillIn(Translate("TRegistry", "Another program is writing the settings file %1; it is left as it is."),
                      {fileName});
      const timespec pause{0, LockRetryNanoseconds};
      ::nanosleep(&pause, nullptr);
      continue;
    }
    // An empty reason is also the condition of the read loop, so a file already known to be too
    // large is not read at all.
    AnsiString why = info.st_size > LargestStore ? tooLarge(fileName, info.st_size) : AnsiString();
    char block[65536];
    while (why.empty()) {
      const ssize_t got = ::read(fd, block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) why = cannotRead(fileName, std::strerror(errno));
      if (got <= 0) break;
      // The size may grow under the reader.
      if (static_cast<int64_t>(bytes.size()) + got > LargestStore)
        why = tooLarge(fileName, static_cast<int64_t>(bytes.size()) + got);
      else
        bytes.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // A read that failed midway must not hand over part of a store, which could later be written
    // back as the whole.
    if (!why.empty()) bytes.clear();
    return why;
  }
}

}  // namespace

// One line of a section. Damaged and OtherType entries keep their name, so they can be found,
// replaced or deleted, but their text is the whole line, which goes back to the file unchanged. A
// RawLine has no usable name and is skipped by searches.
struct TRegistry::StoreEntry {
  enum class Kind { Dword, String, OtherType, Damaged, RawLine };
  Kind kind;
  AnsiString name;
  uint32_t dword = 0;
  AnsiString text;  // the string, or the whole line where it is kept as read
};

// The parsed file, with sections and entries in file order. Lines it does not understand are kept,
// so that rewriting the store for one value does not lose them.
struct TRegistry::Store {
  using Kind = StoreEntry::Kind;
  using Entry = StoreEntry;
  struct Section {
    AnsiString key;
    std::vector<Entry> entries;
  };
  // Non-empty lines found before the first section, without the REGEDIT4 header, which text()
  // writes itself.
  std::vector<AnsiString> preamble;
  std::vector<Section> sections;

  static Entry parseValue(const AnsiString& line) {
    // The entry starts as a raw line and stays one unless a closed, quoted name is followed
    // directly by an equals sign.
    Entry entry{Kind::RawLine, AnsiString(), 0, line};
    std::size_t at = 0;
    AnsiString name;
    if (!unescapeText(line, at, name) || at >= line.size() || line[at] != '=') return entry;
    ++at;
    entry.name = name;
    const AnsiString data = line.substr(at);
    if (data.compare(0, 6, "dword:") == 0) {
      const AnsiString hex = data.substr(6);
      // At most eight digits fit in 32 bits. A longer or malformed number still runs through the
      // loop, but its value is not used, because the entry is marked Damaged.
      bool valid = !hex.empty() && hex.size() <= 8;
      uint32_t value = 0;
      for (char c : hex) {
        // Setting bit 0x20 folds capitals to small letters: F (0x46) becomes f (0x66), which gives
        // 15. So 1F is read as 1 * 16 + 15 = 31.
        int digit = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : -1;
        if (digit < 0) valid = false;
        value = value * 16 + static_cast<uint32_t>(digit < 0 ? 0 : digit);
      }
      entry.kind = valid ? Kind::Dword : Kind::Damaged;
      entry.dword = value;
    } else if (!data.empty() && data[0] == '"') {
      std::size_t textAt = 0;
      AnsiString text;
      bool closed = unescapeText(data, textAt, text);
      // The closing quote must be the last character; anything after it makes the value Damaged.
      entry.kind = closed && textAt == data.size() ? Kind::String : Kind::Damaged;
      entry.text = closed ? text : line;
    } else {
      entry.kind = Kind::OtherType;
    }
    // Also replaces the text of a string that was closed but had more after it, so that the full
    // line is written back.
    if (entry.kind == Kind::Damaged || entry.kind == Kind::OtherType) entry.text = line;
    return entry;
  }

  // False, with why, when the store exists but cannot be read.
  bool load(AnsiString& why) {
    // Cleared before reading, so a failed load leaves an empty store and not the former contents.
    preamble.clear();
    sections.clear();
    AnsiString bytes;
    why = readStore(StoreFileName(), bytes);
    if (!why.empty()) return false;
    // Indexes by lower-case name, so that a large store reads in one pass.
    std::unordered_map<AnsiString, std::size_t> sectionAt;
    // Runs parallel to sections: the map at an index holds the positions of that section's values,
    // so both vectors must grow together.
    std::vector<std::unordered_map<AnsiString, std::size_t>> valueAt;
    std::size_t section = 0;
    bool first = true;
    for (std::size_t at = 0; at < bytes.size();) {
      std::size_t end = bytes.find('\n', at);
      // A last line without a line feed ends at the end of the bytes; at then passes the size and
      // the loop stops.
      if (end == AnsiString::npos) end = bytes.size();
      AnsiString line = bytes.substr(at, end - at);
      at = end + 1;
      // Lines may end CR LF; any run of CRs before the end goes, so that a
      // line reads the same after it has been written back.
      while (!line.empty() && line.back() == '\r') line.pop_back();
      // Only the first line can be the header. It is dropped here because text() puts a new one in
      // front.
      if (first && line == "REGEDIT4") {
        first = false;
        continue;
      }
      first = false;
      if (line.empty()) continue;
      if (line.front() == '[' && line.back() == ']') {
        AnsiString key = NormalisedPath(line.substr(1, line.size() - 2));
        // emplace leaves an existing key alone, so a section that appears twice is merged: the
        // lines under its second heading join the first section.
        auto [found, added] = sectionAt.emplace(LowerCase(key), sections.size());
        if (added) {
          sections.push_back(Section{key, {}});
          valueAt.emplace_back();
        }
        section = found->second;
        continue;
      }
      if (sections.empty()) {
        preamble.push_back(line);
        continue;
      }
      Entry entry = parseValue(line);
      std::vector<Entry>& entries = sections[section].entries;
      // Raw lines bypass the index. They all have an empty name, so they would otherwise overwrite
      // one another or a value whose name is empty.
      if (entry.kind == Kind::RawLine) {
        entries.push_back(entry);
        continue;
      }
      // A repeated name replaces the earlier entry in its place: after "Size"=dword:1 and
      // "size"=dword:2 one entry remains, with the value 2.
      auto [found, added] = valueAt[section].emplace(LowerCase(entry.name), entries.size());
      if (added)
        entries.push_back(entry);
      else
        entries[found->second] = entry;
    }
    return true;
  }

  // Blank lines are dropped on loading and one is written after each section, so repeated
  // rewriting does not make the file grow.
  AnsiString text() const {
    std::ostringstream out;
    out << "REGEDIT4\n\n";
    for (const AnsiString& line : preamble) out << line << "\n";
    for (const Section& section : sections) {
      out << "[" << section.key << "]\n";
      for (const Entry& entry : section.entries) {
        switch (entry.kind) {
          case Kind::Dword: {
            // Eight digits and the ending zero; 31 is written as 0000001f.
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08x", entry.dword);
            out << '"' << escapeText(entry.name) << "\"=dword:" << hex << "\n";
            break;
          }
          case Kind::String:
            out << '"' << escapeText(entry.name) << "\"=\"" << escapeText(entry.text) << "\"\n";
            break;
          default: out << entry.text << "\n";
        }
      }
      out << "\n";
    }
    return out.str();
  }

  // The pointer leads into the sections vector, so it must not be used after a section is added or
  // the store is loaded again.
  Section* find(const AnsiString& key) {
    for (Section& section : sections)
      if (SameNoCase(section.key, key)) return &section;
    return nullptr;
  }

  static Entry* findValue(Section& section, const AnsiString& name) {
    for (Entry& entry : section.entries)
      if (entry.kind != Kind::RawLine && SameNoCase(entry.name, name)) return &entry;
    return nullptr;
  }
};

namespace {

// Compares only what follows the root name, without regard to case, so the Run key is recognised
// under any root.
bool isRunKey(const AnsiString& fullKey) {
  std::size_t slash = fullKey.find('\\');
  return slash != AnsiString::npos && SameNoCase(fullKey.substr(slash + 1), RunKeyPath);
}

// The folder must be writable even if the file exists. A missing file counts as writable, since
// the first write can create it.
bool storeWritable() {
  const AnsiString file = TRegistry::StoreFileName();
  const AnsiString folder = ExtractFilePath(file);
  if (::access(folder.c_str(), W_OK) != 0) return false;
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return errno == ENOENT;
  // The owner's write bit counts even for root, as it does for the record file.
  return S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) != 0 && ::access(file.c_str(), W_OK) == 0;
}

// A desktop entry is UTF-8 text; a path that is not would make an entry that
// no launcher starts.
bool validUtf8(const AnsiString& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow, with -1 for one that cannot start a character.
    // For C3 A9, C3 shifted right by 5 is 6, so one byte follows, and A9 masked with C0 gives the
    // required 80.
    const int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (more < 0 || i + static_cast<std::size_t>(more) >= text.size()) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

// A slash would point into another folder, so the value a/b is kept in a_b.desktop. Testing,
// writing and deleting a Run value all go through this name and must agree on it.
AnsiString autostartEntryName(const AnsiString& valueName) {
  AnsiString name = valueName;
  for (char& c : name)
    if (c == '/') c = '_';
  return TRegistry::AutostartFolder() + "/" + name + ".desktop";
}

}  // namespace

TRegistry::TRegistry() : store_(new Store) {}

TRegistry::~TRegistry() { CloseKey(); }

AnsiString TRegistry::StoreFileName() { return ConfigHome() + "/respito/registry.reg"; }

AnsiString TRegistry::AutostartFolder() { return ConfigHome() + "/autostart"; }

// Returns false so that OpenKey can return the call directly. storeUnread separates a store that
// was refused or could not be read from one that cannot be written.
bool TRegistry::failOpen(const AnsiString& why, bool storeUnread) {
  lastError_ = why;
  storeUnread_ = storeUnread;
  return false;
}

// On failure currentKey_ and open_ keep their former values. A key that is missing while canCreate
// is false, or an autostart folder that cannot be used, gives false with lastError_ empty.
bool TRegistry::OpenKey(const AnsiString& key, bool canCreate) {
  lastError_.clear();
  storeUnread_ = false;
  AnsiString relative = NormalisedPath(key);
  // A leading backslash, or no open key, starts from RootKey; otherwise the path continues from
  // the open key. With HKEY_CURRENT_USER\Software open, App gives HKEY_CURRENT_USER\Software\App.
  AnsiString full = (!key.empty() && key[0] == '\\') || !open_ ? rootName(RootKey) : currentKey_;
  if (!relative.empty()) full += "\\" + relative;

  if (isRunKey(full)) {
    // The autostart folder stands for a key that always exists.
    const AnsiString folder = AutostartFolder();
    if (!MakeFolders(folder) || ::access(folder.c_str(), W_OK) != 0) return false;
    currentKey_ = full;
    open_ = true;
    return true;
  }

  const AnsiString fileName = StoreFileName();
  const AnsiString cannotWrite = FillIn(Translate("TRegistry", "You cannot write to the settings file %1."), {fileName});
  if (canCreate && !MakeFolders(ConfigHome() + "/respito")) return failOpen(cannotWrite, false);
  const AnsiString unsafe = UnsafeFileReason(fileName);
  if (!unsafe.empty())
    return failOpen(FillIn(Translate("TRegistry", "The settings file %1 cannot be used, because %2."), {fileName, unsafe}),
                    true);
  // Write access is demanded of every caller, even one that will only read values.
  if (!storeWritable()) return failOpen(cannotWrite, false);
  AnsiString why;
  if (!store_->load(why)) return failOpen(why, true);
  if (store_->find(full) == nullptr) {
    if (!canCreate) return false;
    // Made in memory only: it reaches the file with its first value, so that
    // no failure can leave a key without its values.
    store_->sections.push_back(Store::Section{full, {}});
  }
  currentKey_ = full;
  open_ = true;
  return true;
}

void TRegistry::CloseKey() {
  // Changes not yet written are dropped by loading the file again. The destructor comes through
  // here too, so an update that is never ended is not saved.
  if (updating_ && !pendingFirst_.empty()) {
    AnsiString ignored;
    store_->load(ignored);
  }
  updating_ = false;
  pendingFirst_.clear();
  open_ = false;
  currentKey_.clear();
}

// Defers changes to the store only; Run values are still written or deleted at once.
void TRegistry::BeginUpdate() { updating_ = true; }

void TRegistry::EndUpdate() {
  // Copied and cleared before writing, because writeStore may throw and the update must be over by
  // then.
  const AnsiString first = pendingFirst_;
  updating_ = false;
  pendingFirst_.clear();
  if (!first.empty()) writeStore(first);
}

void TRegistry::writeStore(const AnsiString& firstName) {
  try {
    WriteWholeFile(StoreFileName(), store_->text());
  } catch (const Exception&) {
    // The reason for a failed reload is ignored, as the exception below already reports the write
    // that failed.
    AnsiString ignored;
    store_->load(ignored);
    throw ERegistryException(FillIn(Translate("TRegistry", "Failed to set data for '%1'"), {firstName}));
  }
}

bool TRegistry::ValueExists(const AnsiString& name) {
  if (!open_) return false;
  if (isRunKey(currentKey_)) return ::access(autostartEntryName(name).c_str(), F_OK) == 0;
  Store::Section* section = store_->find(currentKey_);
  return section != nullptr && Store::findValue(*section, name) != nullptr;
}

// A missing value, a Damaged one, a closed key and the Run key all give the same error; a value of
// another type gives its own. The reference leads into store_, so it holds only until the store
// next changes.
const TRegistry::StoreEntry& TRegistry::readValue(const AnsiString& name, int kind) const {
  Store::Section* section = open_ && !isRunKey(currentKey_) ? store_->find(currentKey_) : nullptr;
  const Store::Entry* entry = section != nullptr ? Store::findValue(*section, name) : nullptr;
  if (entry == nullptr || entry->kind == Store::Kind::Damaged)
    throw ERegistryException(FillIn(Translate("TRegistry", "Failed to get data for '%1'"), {name}));
  if (entry->kind != static_cast<Store::Kind>(kind)) throw ERegistryException(FillIn(Translate("TRegistry", "Invalid data type for '%1'"), {name}));
  return *entry;
}

int32_t TRegistry::ReadInteger(const AnsiString& name) {
  // The bits are kept through the unsigned form: -1 is stored as ffffffff and comes back as -1.
  return static_cast<int32_t>(readValue(name, static_cast<int>(Store::Kind::Dword)).dword);
}

AnsiString TRegistry::ReadString(const AnsiString& name) {
  return readValue(name, static_cast<int>(Store::Kind::String)).text;
}

void TRegistry::WriteInteger(const AnsiString& name, int32_t value) {
  if (!open_ || isRunKey(currentKey_)) throw ERegistryException(FillIn(Translate("TRegistry", "Failed to set data for '%1'"), {name}));
  writeValues({Store::Entry{Store::Kind::Dword, name, static_cast<uint32_t>(value), AnsiString()}});
}

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value) {
  if (!open_) throw ERegistryException(FillIn(Translate("TRegistry", "Failed to set data for '%1'"), {name}));
  if (!isRunKey(currentKey_)) {
    writeValues({Store::Entry{Store::Kind::String, name, 0, value}});
    return;
  }
  if (!validUtf8(value))
    throw ERegistryException(FillIn(
        Translate("TRegistry", "Cannot start %1 at login: its path is not valid UTF-8 text, which a desktop entry must be."),
        {value}));
  try {
    WriteWholeFile(autostartEntryName(name), "[Desktop Entry]\nType=Application\nName=" + ApplicationTitle +
                                                 "\nExec=" + DesktopExecQuote(value) +
                                                 "\nX-GNOME-Autostart-enabled=true\n");
  } catch (const Exception&) {
    throw ERegistryException(FillIn(Translate("TRegistry", "Failed to set data for '%1'"), {name}));
  }
}

void TRegistry::WriteIntegers(const std::vector<std::pair<AnsiString, int32_t>>& values) {
  std::vector<StoreEntry> entries;
  for (const auto& [name, value] : values)
    entries.push_back(StoreEntry{StoreEntry::Kind::Dword, name, static_cast<uint32_t>(value), AnsiString()});
  // Must come before the next check, whose error message takes the name of the first value.
  if (values.empty()) return;
  if (!open_ || isRunKey(currentKey_)) throw ERegistryException(FillIn(Translate("TRegistry", "Failed to set data for '%1'"), {values[0].first}));
  writeValues(entries);
}

// Sets the values in the current key and writes the store once, or at the
// end of the update; on failure the store in memory is read back as it is on
// disk, and the error names the first value.
void TRegistry::writeValues(const std::vector<StoreEntry>& entries) {
  // The section can be gone although the key is open, for instance when a reload after a failed
  // write dropped a key that existed only in memory. The list must not be empty, since the errors
  // name its first entry.
  Store::Section* section = store_->find(currentKey_);
  if (section == nullptr) {
    AnsiString ignored;
    store_->load(ignored);
    throw ERegistryException(FillIn(Translate("TRegistry", "Failed to set data for '%1'"), {entries.front().name}));
  }
  for (const StoreEntry& entry : entries) {
    // The whole entry is replaced, type included, so writing an integer over a string or a Damaged
    // line turns it into a Dword.
    if (Store::Entry* existing = Store::findValue(*section, entry.name))
      *existing = entry;
    else
      section->entries.push_back(entry);
  }
  if (!updating_) {
    writeStore(entries.front().name);
  } else if (pendingFirst_.empty()) {
    pendingFirst_ = entries.front().name;
  }
}

// Unlike the write methods, this reports a failed write by returning false, which is also the
// answer for a value that does not exist.
bool TRegistry::DeleteValue(const AnsiString& name) {
  if (!open_) return false;
  if (isRunKey(currentKey_)) return ::unlink(autostartEntryName(name).c_str()) == 0;
  Store::Section* section = store_->find(currentKey_);
  if (section == nullptr) return false;
  for (auto it = section->entries.begin(); it != section->entries.end(); ++it) {
    if (it->kind != Store::Kind::RawLine && SameNoCase(it->name, name)) {
      // Erasing invalidates the iterator, so every path below returns without going on with the
      // loop.
      section->entries.erase(it);
      if (updating_) {
        if (pendingFirst_.empty()) pendingFirst_ = name;
        return true;
      }
      try {
        WriteWholeFile(StoreFileName(), store_->text());
        return true;
      } catch (const Exception&) {
        AnsiString ignored;
        store_->load(ignored);
        return false;
      }
    }
  }
  return false;
}

// The two passes add up: one backslash in the path becomes two in the argument and four in the
// file, and a$b ends up as a\\$b inside the quotes.
AnsiString TRegistry::DesktopExecQuote(const AnsiString& path) {
  // Quoted as one argument, with the characters the quoting reserves escaped
  // and "%" doubled so that it is no field code; then escaped once more as a
  // string value of the entry file.
  AnsiString argument = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
    if (c == '%') argument += '%';
    argument += c;
  }
  argument += '"';
  AnsiString value;
  for (char c : argument) {
    switch (c) {
      case '\\': value += "\\\\"; break;
      case '\n': value += "\\n"; break;
      case '\t': value += "\\t"; break;
      case '\r': value += "\\r"; break;
      default: value += c;
    }
  }
  return value;
}
