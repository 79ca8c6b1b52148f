#include "store/Cdaybook.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/AnsiText.h"
#include "platform/Application.h"
#include "platform/FileStream.h"
#include "platform/Translate.h"
#include "store/KeyFormats.h"

namespace {

constexpr char FieldEnd = '\x03';

// The file format ends a field at 0x03 and a text at 0x00, so neither may
// stand inside a memo.
AnsiString withoutFieldBytes(const AnsiString& text) {
  if (text.find_first_of(AnsiString("\x03\x00", 2)) == AnsiString::npos) return text;
  AnsiString clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != '\x03' && c != '\0') clean += c;
  return clean;
}

// Past this the file is no record file a person wrote; reading it would only
// exhaust memory.
constexpr int64_t LargestRecordFile = int64_t(1) << 30;

AnsiString tooLarge(const AnsiString& fileName, int64_t size) {
  return FillIn(Translate("CDaybook", "The record file %1 holds %2 bytes, more than can be read; it is left as it is."),
                {fileName, IntToStr(size)});
}

AnsiString readWhole(TFileStream& stream, const AnsiString& fileName, FileIdentity& identity) {
  const int64_t size = stream.Size();
  if (size > LargestRecordFile) throw EFOpenError(tooLarge(fileName, size));
  try {
    return stream.ReadAll(identity);
  } catch (const std::bad_alloc&) {
    throw EFOpenError(tooLarge(fileName, size));
  }
}

AnsiString readPath(const void* source, FileIdentity& identity) {
  const AnsiString& fileName = *static_cast<const AnsiString*>(source);
  TFileStream stream(fileName, fmOpenRead);
  return readWhole(stream, fileName, identity);
}

AnsiString readLocked(const void* source, FileIdentity& identity) {
  return static_cast<const TFileLock*>(source)->ReadAll(identity);
}

// Another program may be halfway through writing a file it changed this
// recently, or have emptied it to write it anew.
constexpr int64_t FreshChange = 1000000000;
constexpr int SettleRounds = 5;
int settleDelay = 200;

// File clocks step by as much as 2 s (FAT): a file changed within that of the
// moment its identity was taken may show the same identity with other bytes.
constexpr int64_t CoarsestClockStep = 2000000000;
// How often a save writes anew a file another program keeps replacing
// before it gives up.
constexpr int ReplaceRounds = 20;

// Texts set after a reading are kept in pieces of at least this size.
constexpr std::size_t SpareRoom = 4096;
constexpr std::size_t EntriesPerBlock = 1024;

// Only the newest few copies of unreadable bytes are kept.
constexpr std::size_t UnreadableCopiesKept = 5;

AnsiString hashText(uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

int64_t secondOf(TDateTime time) { return std::llround(time * 86400); }

bool earlierInstant(const std::pair<int64_t, CTimeText*>& one, const std::pair<int64_t, CTimeText*>& other) {
  return one.first < other.first;
}

bool holdsHighBytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

CDaybook::CDaybook(Access access) : Head(new CTimeText), Setting(nullptr), Count(0), access_(access) {
  try {
    Setting = new CSetting;
    ReadFromDisk();
    reportReading();
  } catch (...) {
    Clear();
    delete Head;
    delete Setting;
    throw;
  }
}

CDaybook::CDaybook(const AnsiString& recordFile, Access access)
    : Head(new CTimeText), Setting(nullptr), Count(0), access_(access) {
  try {
    Setting = new CSetting;
    Setting->DaybookFile = recordFile;
    ReadFromDisk();
    if (access_ == Access::ReadWrite) reportReading();
  } catch (...) {
    Clear();
    delete Head;
    delete Setting;
    throw;
  }
}

CDaybook::~CDaybook() {
  Clear();
  delete Head;
  delete Setting;
}

// Every entry whose key reads is in an index by its instant: the entries of a
// slot are those of the instant its key text reads as. The one whose key text
// is the slot's own comes first; else a key the older program wrote
// ("12/16/2026 7:00:00 AM" where this program writes "12/16/2026 07:00:00 AM")
// still names its slot. Of several, the first in the list, as for duplicates.
CTimeText* CDaybook::Find(TDateTime time) const {
  const AnsiString key = KeyText(time);
  TDateTime instant = 0;
  if (!TryStrToDateTime(key, instant, KeyFormat())) return findKey(key);
  const auto range = std::equal_range(instants_.begin(), instants_.end(), Instant{secondOf(instant), nullptr},
                                      earlierInstant);
  CTimeText* own = nullptr;
  CTimeText* other = nullptr;
  int owns = 0;
  for (auto candidate = range.first; candidate != range.second; ++candidate) {
    if (candidate->second->Time == key) {
      own = candidate->second;
      ++owns;
    } else {
      other = candidate->second;
    }
  }
  if (owns == 1 || (owns == 0 && range.second - range.first <= 1)) return owns == 1 ? own : other;
  for (CTimeText* entry = Head->Next; entry != nullptr; entry = entry->Next) {
    if (owns > 0 && entry->Time != key) continue;
    for (auto candidate = range.first; candidate != range.second; ++candidate)
      if (candidate->second == entry) return entry;
  }
  return nullptr;
}

CTimeText* CDaybook::findKey(const AnsiString& key) const {
  for (CTimeText* entry = Head->Next; entry != nullptr; entry = entry->Next)
    if (entry->Time == key) return entry;
  return nullptr;
}

void CDaybook::SetSettleDelay(int milliseconds) { settleDelay = milliseconds; }

CTimeText* CDaybook::FindPosition(TDateTime time) const {
  CTimeText* position = Head;
  TDateTime next = 0;
  // A key written under another date format does not read: no memo can be
  // placed against it, and it must never stop every later save.
  while (position->Next != nullptr && (!readsInKeyFormat(*position->Next, next) || time < next))
    position = position->Next;
  return position;
}

bool CDaybook::readsInKeyFormat(const CTimeText& entry, TDateTime& instant) const {
  return TryStrToDateTime(entry.Time, instant, KeyFormat());
}

bool CDaybook::TryInstantOf(const CTimeText& entry, TDateTime& instant) const {
  return readsInKeyFormat(entry, instant) || PlaceForeignKey(entry.Time, instant) == ForeignKey::Placed;
}

TDateTime CDaybook::InstantOf(const CTimeText& entry) const {
  TDateTime instant = 0;
  if (!TryInstantOf(entry, instant))
    throw EConvertError(FillIn(Translate("DateTime", "'%1' is not a valid date and time"), {entry.Time}));
  return instant;
}

std::vector<AnsiString> CDaybook::TakeNotes() {
  std::vector<AnsiString> notes;
  notes.swap(notes_);
  return notes;
}

int32_t CDaybook::SetMemo(TDateTime time, const AnsiString& text) {
  // The first memo of a new file gives it the locale's format for good.
  if (!keySettled_) {
    keyFormat_ = FormatSettings;
    keySettled_ = true;
  }
  const AnsiString memo = inFileCharset(withoutFieldBytes(text));
  if (CTimeText* entry = Find(time)) {
    // A memo in the older program's character set keeps its bytes until its
    // text is changed.
    if (entry->Text != memo && Utf8Of(entry->Text) != memo) {
      TDateTime ignored = 0;
      if (!readsInKeyFormat(*entry, ignored)) {
        // A key of another format gives way to the file's own in this save.
        record(entry->Time, time, entry->Text, std::nullopt);
        removeEntry(entry);
        const int32_t result = setEntry(time, memo);
        record(KeyText(time), time, std::nullopt, memo);
        return result;
      }
      record(entry->Time, time, entry->Text, memo);
      entry->Text = keep(memo);
      ++generation_;
    }
    return Count;
  }
  if (memo.empty()) return 0;
  const int32_t result = setEntry(time, memo);
  record(KeyText(time), time, std::nullopt, memo);
  return result;
}

AnsiString CDaybook::inFileCharset(const AnsiString& memo) {
  if (charset_ != Charset::Windows1252) return memo;
  AnsiString ansi;
  if (Windows1252Of(memo, ansi)) return ansi;
  if (IsUtf8(memo) && !charsetNoted_) {
    charsetNoted_ = true;
    notes_.push_back(FillIn(Translate("CDaybook",
                                      "The memos in %1 are in Windows-1252, the older program's character set. A memo "
                                      "with characters outside it is saved in UTF-8, which the older program does "
                                      "not show correctly."),
                            {Setting->DaybookFile}));
  }
  return memo;
}

int32_t CDaybook::setEntry(TDateTime time, const AnsiString& memo) {
  if (CTimeText* entry = Find(time)) {
    entry->Text = keep(memo);
    ++generation_;
    return Count;
  }
  CTimeText* position = FindPosition(time);
  CTimeText* entry = newEntry(keep(KeyText(time)), keep(memo));
  indexEntry(entry, 1);
  entry->Next = position->Next;
  position->Next = entry;
  return ++Count;
}

int32_t CDaybook::DeleteMemo(TDateTime time) {
  CTimeText* entry = Find(time);
  if (entry == nullptr) return -1;
  record(entry->Time, time, entry->Text, std::nullopt);
  removeEntry(entry);
  return Count;
}

void CDaybook::removeEntry(CTimeText* entry) {
  indexEntry(entry, -1);
  CTimeText* previous = Head;
  while (previous->Next != entry) previous = previous->Next;
  previous->Next = entry->Next;
  entry->Next = freeEntries_;
  freeEntries_ = entry;
  --Count;
}

CTimeText* CDaybook::newEntry(CKeptText time, CKeptText text) {
  CTimeText* entry = freeEntries_;
  if (entry != nullptr) {
    freeEntries_ = entry->Next;
  } else {
    if (entryBlocks_.empty() || entriesInLastBlock_ == EntriesPerBlock) {
      auto block = std::make_unique<CTimeText[]>(EntriesPerBlock);
      entryBlocks_.push_back(std::move(block));
      entriesInLastBlock_ = 0;
    }
    entry = &entryBlocks_.back()[entriesInLastBlock_++];
  }
  *entry = CTimeText(time, text);
  return entry;
}

void CDaybook::freeEntries() {
  entryBlocks_.clear();
  entriesInLastBlock_ = 0;
  freeEntries_ = nullptr;
}

CKeptText CDaybook::keep(std::string_view text) {
  // Appending within the room reserved never moves the bytes kept before.
  if (texts_.empty() || texts_.back().capacity() - texts_.back().size() < text.size() + 1) {
    texts_.emplace_back();
    texts_.back().reserve(std::max(SpareRoom, text.size() + 1));
  }
  AnsiString& piece = texts_.back();
  const std::size_t start = piece.size();
  piece.append(text);
  piece += FieldEnd;
  return CKeptText(piece.data() + start);
}

// The texts as the file now holds them (what OutputAll gave) take the place of
// all bytes kept before, so that texts replaced since the reading are let go.
void CDaybook::keepOnly(AnsiString texts) {
  std::list<AnsiString> kept;
  kept.push_back(std::move(texts));
  const char* at = kept.back().data();
  for (CTimeText* entry = Head->Next; entry != nullptr; entry = entry->Next) {
    const std::size_t keyLength = entry->Time.size();
    entry->Time = CKeptText(at);
    at += keyLength + 1;
    const std::size_t textLength = entry->Text.size();
    entry->Text = CKeptText(at);
    at += textLength + 1;
  }
  texts_.swap(kept);
}

// Changes are kept under the key text of the entry they touched, which for a
// key of the older program is not the one the format settings write.
void CDaybook::record(const AnsiString& key, TDateTime time, std::optional<AnsiString> before,
                      std::optional<AnsiString> after) {
  const auto known = unsaved_.find(key);
  if (known == unsaved_.end()) {
    if (before != after) unsaved_.emplace(key, Change{time, std::move(before), std::move(after)});
    return;
  }
  known->second.left = std::move(after);
  // Back to what the file held: no change is left to bring to it.
  if (known->second.left == known->second.found) unsaved_.erase(known);
}

void CDaybook::TakeBackUnsaved(TDateTime time) {
  const int64_t second = secondOf(time);
  // Memos added go first, so that a memo moved to a key of the file's format
  // leaves the place of its old key free.
  for (const bool added : {true, false}) {
    for (auto change = unsaved_.begin(); change != unsaved_.end();) {
      const Change& net = change->second;
      if (secondOf(net.time) != second || net.found.has_value() == added) {
        ++change;
        continue;
      }
      CTimeText* entry = findKey(change->first);
      if (!net.found) {
        if (entry != nullptr) removeEntry(entry);
      } else if (entry != nullptr) {
        entry->Text = keep(*net.found);
        ++generation_;
      } else {
        CTimeText* position = FindPosition(net.time);
        CTimeText* restored = newEntry(keep(change->first), keep(*net.found));
        indexEntry(restored, 1);
        restored->Next = position->Next;
        position->Next = restored;
        ++Count;
      }
      change = unsaved_.erase(change);
    }
  }
}

int32_t CDaybook::Clear() {
  freeEntries();
  texts_.clear();
  Head->Next = nullptr;
  Count = 0;
  instants_.clear();
  ++generation_;
  return 0;
}

// Before the entry is linked in, or after it is taken out.
void CDaybook::indexEntry(CTimeText* entry, int32_t change) {
  ++generation_;
  TDateTime time = 0;
  if (!TryInstantOf(*entry, time)) return;
  const Instant instant{secondOf(time), entry};
  const auto range = std::equal_range(instants_.begin(), instants_.end(), instant, earlierInstant);
  if (change > 0) {
    instants_.insert(range.second, instant);
    return;
  }
  const auto found = std::find(range.first, range.second, instant);
  if (found != range.second) instants_.erase(found);
}

void CDaybook::indexEntries() {
  instants_.clear();
  instants_.reserve(static_cast<std::size_t>(Count));
  ++generation_;
  const TFormatSettings& format = KeyFormat();
  // Keys are a date's text, then a blank and a time's: the memos of one day
  // follow each other, and a file holds few distinct times, so each date and
  // each time is read once. A date written otherwise than the format settings
  // write it (the older program's) is taken up to the blank, if that alone
  // reads as the same day.
  std::unordered_map<std::string_view, int64_t> secondsOfTimes;
  std::string_view datePart;
  AnsiString dateText;
  int64_t day = 0;
  const auto placeForeign = [this](CTimeText* entry) {
    TDateTime instant = 0;
    if (PlaceForeignKey(entry->Time, instant) == ForeignKey::Placed) instants_.emplace_back(secondOf(instant), entry);
  };
  for (CTimeText* entry = Head->Next; entry != nullptr; entry = entry->Next) {
    const std::string_view key = entry->Time;
    const bool sameDate = !datePart.empty() && key.compare(0, datePart.size(), datePart) == 0 &&
                          (key.size() == datePart.size() || key[datePart.size()] == ' ');
    int64_t second = 0;
    TDateTime time = 0;
    if (sameDate) {
      const std::string_view rest = key.substr(datePart.size());
      const auto known = secondsOfTimes.find(rest);
      if (known != secondsOfTimes.end()) {
        second = known->second;
      } else {
        if (!TryStrToDateTime(AnsiString(key), time, format)) {
          placeForeign(entry);
          continue;
        }
        second = secondOf(time) - day * 86400;
        if (second >= 0 && second < 86400) secondsOfTimes.emplace(rest, second);
      }
    } else {
      datePart = {};
      if (!TryStrToDateTime(AnsiString(key), time, format)) {
        placeForeign(entry);
        continue;
      }
      day = static_cast<int64_t>(std::floor(time));
      second = secondOf(time) - day * 86400;
      dateText = DateToStr(time, format);
      const std::string_view untilBlank = key.substr(0, key.find(' '));
      TDateTime dateAlone = 0;
      const bool plainDay = day >= 0 && second >= 0 && second < 86400;
      if (plainDay && key.compare(0, dateText.size(), dateText) == 0 &&
          (key.size() == dateText.size() || key[dateText.size()] == ' '))
        datePart = key.substr(0, dateText.size());
      else if (plainDay && TryStrToDateTime(AnsiString(untilBlank), dateAlone, format) &&
               dateAlone == static_cast<TDateTime>(day))
        datePart = untilBlank;
      if (!datePart.empty()) secondsOfTimes.emplace(key.substr(datePart.size()), second);
    }
    instants_.emplace_back(day * 86400 + second, entry);
  }
  // A file in store order lists its instants newest first.
  std::reverse(instants_.begin(), instants_.end());
  if (!std::is_sorted(instants_.begin(), instants_.end(), earlierInstant))
    std::stable_sort(instants_.begin(), instants_.end(), earlierInstant);
}

uint64_t CDaybook::Generation() const { return generation_; }

int32_t CDaybook::MemosOnDay(int64_t day) const {
  const auto first = std::lower_bound(instants_.begin(), instants_.end(), Instant{day * 86400, nullptr},
                                      earlierInstant);
  const auto end = std::lower_bound(first, instants_.end(), Instant{(day + 1) * 86400, nullptr}, earlierInstant);
  return static_cast<int32_t>(end - first);
}

AnsiString CDaybook::OutputAll() const {
  std::size_t size = 0;
  for (const CTimeText* entry = Head->Next; entry != nullptr; entry = entry->Next)
    size += entry->Time.size() + entry->Text.size() + 2;
  AnsiString text;
  text.reserve(size);
  for (const CTimeText* entry = Head->Next; entry != nullptr; entry = entry->Next) {
    text += entry->Time.view();
    text += FieldEnd;
    text += entry->Text.view();
    text += FieldEnd;
  }
  return text;
}

int32_t CDaybook::SaveToDisk() {
  std::unique_ptr<TFileLock> lock;
  Settling settling;
  for (int round = 0;; ++round) {
    for (;;) {
      lock.reset(new TFileLock(Setting->DaybookFile));
      const FileIdentity onDisk = lock->Identity();
      // A missing file has nothing to merge: the memos in memory are all there is.
      if (!onDisk.exists || lookAt(onDisk, readLocked, lock.get(), settling) != Look::Unsettled) break;
      // The other program may be writing under its own lock or none: ours is
      // let go while it finishes.
      lock.reset();
      std::this_thread::sleep_for(std::chrono::milliseconds(settleDelay));
    }
    keepUnreadableCopy();
    AnsiString text = OutputAll();
    const bool hadFile = lock->Identity().exists;
    const int64_t takenAt = FileClockNow();
    const FileIdentity written = ReplaceFile(*lock, text, [&] { return stillCurrent(*lock, hadFile); });
    if (written.exists) {
      takeVersion(written, ContentHash(text), takenAt);
      unsaved_.clear();
      keepOnly(std::move(text));
      // Where the settings could not be written at the start.
      if (keySettled_) rememberKeyFormat();
      return 1;
    }
    // Another program replaced the file while ours was written: its version
    // is merged and ours written anew.
    lock.reset();
    if (round == ReplaceRounds)
      throw EFCreateError(FillIn(Translate("TFileStream", "Cannot create file %1"), {Setting->DaybookFile}),
                          Translate("TFileStream", "another program keeps replacing it"));
  }
}

bool CDaybook::stillCurrent(const TFileLock& lock, bool hadFile) {
  const FileIdentity atPath = IdentityOf(lock.Target());
  if (!atPath.exists || !hadFile) return atPath.exists == hadFile;
  AnsiString bytes;
  FileIdentity identity;
  bool wasRead = false;
  if (!knownVersion(atPath, readLocked, &lock, bytes, identity, wasRead)) return false;
  // Reading the file takes a while: the rename follows the last look at the
  // path at once.
  return !wasRead || IdentityOf(lock.Target()) == atPath;
}

CDaybook::Look CDaybook::lookAt(const FileIdentity& onDisk, FileReader read, const void* source,
                                Settling& settling) {
  AnsiString bytes;
  FileIdentity identity;
  bool wasRead = false;
  const int64_t takenAt = FileClockNow();
  if (knownVersion(onDisk, read, source, bytes, identity, wasRead)) return Look::Known;
  if (!wasRead) bytes = read(source, identity);
  const bool settled = settling.seen && identity == settling.identity && bytes == settling.bytes;
  const bool unsettled = (bytes.empty() && Count > 0) || FileClockNow() - ModifiedAt(identity) < FreshChange;
  if (!settled && unsettled && settling.round < SettleRounds && settleDelay > 0) {
    ++settling.round;
    settling.seen = true;
    settling.bytes = std::move(bytes);
    settling.identity = identity;
    return Look::Unsettled;
  }
  const uint64_t hash = ContentHash(bytes);
  readText(std::move(bytes));
  applyUnsaved();
  takeVersion(identity, hash, takenAt);
  return Look::Merged;
}

bool CDaybook::knownVersion(const FileIdentity& onDisk, FileReader read, const void* source, AnsiString& bytes,
                            FileIdentity& identity, bool& wasRead) {
  if (onDisk != fileIdentity_) return false;
  if (ModifiedAt(onDisk) + CoarsestClockStep <= identityTakenAt_) return true;
  // Too close to tell by the identity alone: the bytes tell.
  const int64_t now = FileClockNow();
  bytes = read(source, identity);
  wasRead = true;
  if (identity != fileIdentity_ || ContentHash(bytes) != fileHash_) return false;
  identityTakenAt_ = now;
  return true;
}

void CDaybook::takeVersion(const FileIdentity& identity, uint64_t hash, int64_t takenAt) {
  fileIdentity_ = identity;
  fileHash_ = hash;
  identityTakenAt_ = takenAt;
}

int32_t CDaybook::ReadFromDisk() {
  const AnsiString& fileName = Setting->DaybookFile;
  std::unique_ptr<TFileStream> stream;
  try {
    stream.reset(new TFileStream(fileName, fmOpenRead));
  } catch (const EFOpenError&) {
    // Only a missing file is made anew; one that exists but cannot be read
    // is left exactly as it is. One that exists now may have been made
    // since the open, by a first save elsewhere: it is read once more.
    if (NameExists(fileName)) {
      try {
        stream.reset(new TFileStream(fileName, fmOpenRead));
      } catch (const EFOpenError&) {
        throw EFCreateError(FillIn(Translate("TFileStream", "Cannot create file %1"), {fileName}));
      }
    } else if (access_ == Access::ReadOnly) {
      Clear();
      unsaved_.clear();
      return 1;
    } else {
      stream.reset(new TFileStream(fileName, fmCreate));
    }
  }
  const int64_t takenAt = FileClockNow();
  FileIdentity identity;
  AnsiString buffer = readWhole(*stream, fileName, identity);
  stream.reset();
  const uint64_t hash = ContentHash(buffer);
  const int32_t result = readText(std::move(buffer));
  takeVersion(identity, hash, takenAt);
  unsaved_.clear();
  return result;
}

bool CDaybook::ReloadIfChanged() {
  const AnsiString& fileName = Setting->DaybookFile;
  Settling settling;
  for (;;) {
    const FileIdentity onDisk = IdentityOf(fileName);
    if (!onDisk.exists) return false;
    Look look;
    try {
      look = lookAt(onDisk, readPath, &fileName, settling);
    } catch (const Exception&) {
      // Gone or unreadable just now: the next change of the file tries
      // again, and a save merges in any case.
      return false;
    }
    if (look != Look::Unsettled) return look == Look::Merged;
    std::this_thread::sleep_for(std::chrono::milliseconds(settleDelay));
  }
}

int32_t CDaybook::readText(AnsiString buffer) {
  Clear();
  // The file's bytes stay as they are and the entries point into them.
  texts_.push_back(std::move(buffer));
  const AnsiString& bytes = texts_.back();
  CTimeText* last = Head;
  bool expectKey = true;
  std::size_t fieldStart = 0, keyStart = 0, keyLength = 0;
  // What the entries hold, with the two field ends of each; the rest of the
  // file is passed over.
  std::size_t kept = 0;
  int32_t result = 1;
  for (const char* end = bytes.data();
       (end = static_cast<const char*>(std::memchr(end, FieldEnd, bytes.size() - (end - bytes.data())))) != nullptr;
       ++end) {
    const std::size_t i = static_cast<std::size_t>(end - bytes.data());
    // A 0x00 inside a field ends its text there.
    const char* start = bytes.data() + fieldStart;
    const void* zero = std::memchr(start, '\0', i - fieldStart);
    const std::size_t length = zero != nullptr ? static_cast<const char*>(zero) - start : i - fieldStart;
    if (expectKey) {
      keyStart = fieldStart;
      keyLength = length;
    } else {
      CTimeText* entry = nullptr;
      try {
        entry = newEntry(CKeptText(bytes.data() + keyStart), CKeptText(start));
      } catch (const std::bad_alloc&) {
        ApplicationMessageBox(Translate("CDaybook", "Error for new a memo "), Translate("CDaybook", "Error"),
                              MB_OK | MB_ICONERROR);
        result = 0;
        break;
      }
      last->Next = entry;
      last = entry;
      ++Count;
      kept += keyLength + length + 2;
    }
    expectKey = !expectKey;
    fieldStart = i + 1;
  }
  if (!keySettled_) settleKeyFormat();
  if (charset_ == Charset::Unknown) settleCharset();
  indexEntries();
  ++generation_;
  passedOverBytes_ = static_cast<int64_t>(bytes.size() - kept);
  if (passedOverBytes_ > 0) {
    // One copy for each distinct file, named by its bytes: a version seen
    // again is not copied again, and two versions of one second never meet.
    const AnsiString hash = hashText(ContentHash(bytes));
    for (const UnreadableCopy& copy : unreadableCopies_)
      if (copy.hash == hash) return result;
    int year, month, day, hour, minute, second, millisecond;
    const TDateTime now = Now();
    DecodeDate(now, year, month, day);
    DecodeTime(now, hour, minute, second, millisecond);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", year, month, day, hour, minute, second);
    unreadableCopies_.push_back(UnreadableCopy{Setting->DaybookFile + ".unreadable-" + stamp + "-" + hash, hash, bytes});
    if (unreadableCopies_.size() > UnreadableCopiesKept) unreadableCopies_.erase(unreadableCopies_.begin());
  }
  return result;
}

void CDaybook::applyUnsaved() {
  // Each change is now measured against the version just read: where that
  // already holds what the user left, nothing is left to bring. Removals go
  // first: a memo set anew in a slot whose older entry the user deleted must
  // not land on that entry.
  for (const bool removals : {true, false}) {
    for (auto change = unsaved_.begin(); change != unsaved_.end();) {
      Change& net = change->second;
      if (net.left.has_value() == removals) {
        ++change;
        continue;
      }
      CTimeText* entry = findKey(change->first);
      net.found = entry != nullptr ? std::optional<AnsiString>(entry->Text) : std::nullopt;
      if (net.left == net.found || (net.left && net.left->empty() && entry == nullptr)) {
        change = unsaved_.erase(change);
        continue;
      }
      if (!net.left) {
        removeEntry(entry);
      } else if (entry != nullptr) {
        entry->Text = keep(*net.left);
        ++generation_;
      } else {
        setEntry(net.time, *net.left);
      }
      ++change;
    }
  }
}

void CDaybook::keepUnreadableCopy() {
  if (unreadableCopies_.empty()) return;
  namespace fs = std::filesystem;
  const AnsiString& fileName = Setting->DaybookFile;
  const AnsiString folder = ExtractFilePath(fileName);
  const AnsiString prefix = fileName.substr(folder.size()) + ".unreadable-";
  std::vector<std::pair<fs::file_time_type, AnsiString>> kept;
  std::error_code error;
  for (fs::directory_iterator item(folder.empty() ? AnsiString(".") : folder, error), end; !error && item != end;
       item.increment(error)) {
    const AnsiString name = item->path().filename().string();
    std::error_code noTime;
    if (name.compare(0, prefix.size(), prefix) == 0) kept.emplace_back(item->last_write_time(noTime), name);
  }
  for (const UnreadableCopy& copy : unreadableCopies_) {
    const bool known = std::any_of(kept.begin(), kept.end(), [&copy](const auto& other) {
      const AnsiString& name = other.second;
      return name.size() >= copy.hash.size() &&
             name.compare(name.size() - copy.hash.size(), copy.hash.size(), copy.hash) == 0;
    });
    if (known) continue;
    WriteWholeFile(copy.name, copy.bytes);
    std::error_code noTime;
    kept.emplace_back(fs::last_write_time(copy.name, noTime), copy.name.substr(folder.size()));
  }
  unreadableCopies_.clear();
  std::sort(kept.begin(), kept.end());
  for (std::size_t n = 0; n + UnreadableCopiesKept < kept.size(); ++n) {
    std::error_code notRemoved;
    fs::remove(folder + kept[n].second, notRemoved);
  }
}

// The format of a file's keys is the one they were written in: remembered for
// the file, else told from the keys themselves; the locale's for a file that
// has none.
void CDaybook::settleKeyFormat() {
  TFormatSettings remembered;
  keySettled_ = true;
  if (Count > 0 && Setting->KeyFormatFile == Setting->DaybookFile &&
      FormatSettingsOfText(Setting->KeyFormat, remembered)) {
    keyFormat_ = remembered;
    keyRemembered_ = true;
    return;
  }
  if (Count == 0) {
    keyFormat_ = FormatSettings;
  } else {
    std::vector<std::string_view> keys;
    keys.reserve(static_cast<std::size_t>(Count));
    for (const CTimeText* entry = Head->Next; entry != nullptr; entry = entry->Next) keys.push_back(entry->Time);
    keyFormat_ = ChooseKeyFormat(keys, FormatSettings);
  }
  rememberKeyFormat();
}

void CDaybook::rememberKeyFormat() {
  if (keyRemembered_ || access_ == Access::ReadOnly) return;
  const AnsiString text = FormatSettingsText(keyFormat_);
  if (text.empty()) return;
  if (text == Setting->KeyFormat && Setting->KeyFormatFile == Setting->DaybookFile) {
    keyRemembered_ = true;
    return;
  }
  try {
    Setting->KeyFormat = text;
    Setting->KeyFormatFile = Setting->DaybookFile;
    Setting->SaveKeyFormat();
    keyRemembered_ = true;
  } catch (const Exception&) {
    // A settings store that cannot be written: the keys tell the format
    // again at the next start.
  }
}

// A file with texts that are no UTF-8 is the older program's: it stays in
// its character set, also where a few memos were saved in UTF-8 before.
void CDaybook::settleCharset() {
  int32_t windows1252 = 0, utf8 = 0;
  for (const CTimeText* entry = Head->Next; entry != nullptr; entry = entry->Next) {
    const std::string_view text = entry->Text;
    if (!holdsHighBytes(text)) continue;
    ++(IsUtf8(AnsiString(text)) ? utf8 : windows1252);
  }
  if (windows1252 > 0 && windows1252 >= utf8)
    charset_ = Charset::Windows1252;
  else if (utf8 > 0)
    charset_ = Charset::Utf8;
}

void CDaybook::reportReading() {
  const AnsiString& fileName = Setting->DaybookFile;
  int32_t ambiguous = 0, unreadable = 0;
  const CTimeText* firstAmbiguous = nullptr;
  const CTimeText* firstUnreadable = nullptr;
  // The index holds every memo that shows: only a file with others is read
  // through once more.
  const bool allShown = instants_.size() == static_cast<std::size_t>(Count);
  for (const CTimeText* entry = allShown ? nullptr : Head->Next; entry != nullptr; entry = entry->Next) {
    TDateTime ignored = 0;
    if (readsInKeyFormat(*entry, ignored)) continue;
    const ForeignKey foreign = PlaceForeignKey(entry->Time, ignored);
    if (foreign == ForeignKey::Ambiguous && ambiguous++ == 0) firstAmbiguous = entry;
    if (foreign == ForeignKey::Unreadable && unreadable++ == 0) firstUnreadable = entry;
  }
  // Told once, not at every start: again only when their number changes.
  const int32_t notShown = ambiguous + unreadable;
  if (notShown != Setting->KeysNotShown) {
    if (ambiguous > 0)
      ApplicationMessageBox(
          FillIn(Translate("CDaybook",
                           "%1 holds %n memo(s) whose date can be read in more than one way (such as '%2', which "
                           "reads as %3). They are kept in the file as they are, but not shown.",
                           nullptr, ambiguous),
                 {fileName, firstAmbiguous->Time, ReadingsOf(firstAmbiguous->Time)}),
          ApplicationTitle, MB_OK | MB_ICONWARNING);
    if (unreadable > 0)
      ApplicationMessageBox(
          FillIn(Translate("CDaybook",
                           "%1 holds %n memo(s) under another date format (such as '%2'), which cannot be shown.",
                           nullptr, unreadable),
                 {fileName, firstUnreadable->Time}),
          ApplicationTitle, MB_OK | MB_ICONWARNING);
    if (access_ == Access::ReadWrite) {
      try {
        Setting->KeysNotShown = notShown;
        Setting->SaveKeysNotShown();
      } catch (const Exception&) {
        // Not remembered: told again at the next start.
      }
    }
  }
  // A record file is read only up to a gibibyte: the count fits.
  const int passedOver = static_cast<int>(passedOverBytes_);
  if (passedOver > 0 && !unreadableCopies_.empty())
    ApplicationMessageBox(FillIn(Translate("CDaybook",
                                           "%1 holds %n byte(s) that cannot be read as memos; before memos are next "
                                           "saved, a copy of the file as it is now will be kept as %2.",
                                           nullptr, passedOver),
                                 {fileName, unreadableCopies_.back().name}),
                          ApplicationTitle, MB_OK | MB_ICONWARNING);
  const AnsiString ignoredFile = RecordFileIn(ExtractFilePath(ExeName()));
  const AnsiString why = UnusableExeFolderReason(ExtractFilePath(ExeName()));
  // Each path on a line of its own: a box wraps "C:\Program Files\…" after
  // "C:" where it breaks it within a line.
  if (!why.empty() && ignoredFile != fileName && NameExists(ignoredFile))
    ApplicationMessageBox(FillIn(Translate("CDaybook", "The file\n%1\nis not used, because %2; memos are kept in\n%3"),
                                 {ignoredFile, why, fileName}),
                          ApplicationTitle, MB_OK | MB_ICONINFORMATION);
}

std::vector<const CTimeText*> CDaybook::MemosOfPeriod(TDateTime upper, TDateTime lower) const {
  std::vector<const CTimeText*> found;
  TDateTime time = 0;
  for (const CTimeText* entry = FindPosition(upper)->Next; entry != nullptr; entry = entry->Next) {
    if (!readsInKeyFormat(*entry, time)) continue;
    if (time < lower) break;
    found.push_back(entry);
  }
  // Keys of another format that read as one instant stand anywhere in the
  // list; the index knows their instants.
  bool foreign = false;
  for (auto at = std::lower_bound(instants_.begin(), instants_.end(), Instant{secondOf(lower) - 1, nullptr},
                                  earlierInstant);
       at != instants_.end() && at->first <= secondOf(upper) + 1; ++at) {
    if (readsInKeyFormat(*at->second, time) || !TryInstantOf(*at->second, time) || time < lower || time > upper)
      continue;
    found.push_back(at->second);
    foreign = true;
  }
  if (foreign)
    std::stable_sort(found.begin(), found.end(),
                     [this](const CTimeText* one, const CTimeText* other) { return InstantOf(*one) > InstantOf(*other); });
  return found;
}

AnsiString CDaybook::OutputPeriod(int type, bool withDate, bool withTime, TDateTime upper, TDateTime lower) const {
  const AnsiString separator = type == 1 ? " " : type == 2 ? "," : "";
  AnsiString result;
  for (const CTimeText* entry : MemosOfPeriod(upper, lower)) {
    const TDateTime time = InstantOf(*entry);
    if (withDate) result += DateToStr(time) + separator;
    if (withTime) result += TimeToStr(time) + separator;
    // One listing, one character set: the older program's texts in UTF-8 too.
    result += Utf8Of(entry->Text);
    result += "\r\n";
  }
  return result;
}
