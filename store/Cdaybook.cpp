#include "store/Cdaybook.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>
#include <sys/stat.h>

#include "platform/Application.h"
#include "platform/FileStream.h"
#include "platform/Translate.h"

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

AnsiString readWhole(TFileStream& stream, const AnsiString& fileName) {
  const int64_t size = stream.Size();
  if (size > LargestRecordFile) throw EFOpenError(tooLarge(fileName, size));
  AnsiString buffer;
  try {
    buffer.assign(static_cast<std::size_t>(size), '\0');
  } catch (const std::bad_alloc&) {
    throw EFOpenError(tooLarge(fileName, size));
  }
  buffer.resize(static_cast<std::size_t>(stream.Read(buffer.data(), size)));
  return buffer;
}

bool fileExists(const AnsiString& fileName) {
  struct stat info {};
  return ::lstat(fileName.c_str(), &info) == 0 || errno != ENOENT;
}

}  // namespace

CDaybook::CDaybook() : Head(new CTimeText), Setting(nullptr), Count(0) {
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

CDaybook::~CDaybook() {
  Clear();
  delete Head;
  delete Setting;
}

CTimeText* CDaybook::Find(TDateTime time) const {
  const AnsiString key = Head->TimeToText(time);
  const std::size_t length = key.size();
  // Keys of other days differ within their first bytes: those are compared
  // in one step before the whole text, so a walk rarely leaves the loop.
  uint64_t prefix = 0;
  const std::size_t prefixLength = length < sizeof prefix ? length : sizeof prefix;
  std::memcpy(&prefix, key.data(), prefixLength);
  CTimeText* entry = Head->Next;
  for (int32_t seen = 0; entry != nullptr && seen < Count; ++seen, entry = entry->Next) {
    if (entry->Time.size() != length) continue;
    uint64_t candidate = 0;
    std::memcpy(&candidate, entry->Time.data(), prefixLength);
    if (candidate == prefix && std::memcmp(entry->Time.data(), key.data(), length) == 0) return entry;
  }
  return nullptr;
}

CTimeText* CDaybook::FindPosition(TDateTime time) const {
  CTimeText* position = Head;
  TDateTime next = 0;
  // A key written under another date format does not read: no memo can be
  // placed against it, and it must never stop every later save.
  while (position->Next != nullptr && (!TryStrToDateTime(position->Next->Time, next) || time < next))
    position = position->Next;
  return position;
}

int32_t CDaybook::SetMemo(TDateTime time, const AnsiString& text) {
  const AnsiString memo = withoutFieldBytes(text);
  if (CTimeText* entry = Find(time)) {
    if (entry->Text != memo) {
      unsaved_.push_back(Change{time, memo, false});
      entry->Text = memo;
      ++generation_;
    }
    return Count;
  }
  if (memo.empty()) return 0;
  CTimeText* position = FindPosition(time);
  CTimeText* entry = new CTimeText(memo, time);
  unsaved_.push_back(Change{time, memo, false});
  countDay(entry->Time, 1);
  entry->Next = position->Next;
  position->Next = entry;
  return ++Count;
}

int32_t CDaybook::DeleteMemo(TDateTime time) {
  CTimeText* entry = Find(time);
  if (entry == nullptr) return -1;
  unsaved_.push_back(Change{time, AnsiString(), true});
  countDay(entry->Time, -1);
  CTimeText* previous = Head;
  while (previous->Next != entry) previous = previous->Next;
  previous->Next = entry->Next;
  delete entry;
  return --Count;
}

int32_t CDaybook::Clear() {
  CTimeText* entry = Head->Next;
  while (entry != nullptr) {
    CTimeText* next = entry->Next;
    delete entry;
    entry = next;
  }
  Head->Next = nullptr;
  Count = 0;
  dayCounts_.clear();
  ++generation_;
  return 0;
}

void CDaybook::countDay(const AnsiString& key, int32_t change) {
  ++generation_;
  TDateTime time = 0;
  if (!TryStrToDateTime(key, time)) return;
  const int64_t day = static_cast<int64_t>(std::floor(time));
  if ((dayCounts_[day] += change) <= 0) dayCounts_.erase(day);
}

int32_t CDaybook::MemosOnDay(int64_t day) const {
  const auto found = dayCounts_.find(day);
  return found != dayCounts_.end() ? found->second : 0;
}

AnsiString CDaybook::OutputAll() const {
  std::size_t size = 0;
  for (const CTimeText* entry = Head->Next; entry != nullptr; entry = entry->Next)
    size += entry->Time.size() + entry->Text.size() + 2;
  AnsiString text;
  text.reserve(size);
  for (const CTimeText* entry = Head->Next; entry != nullptr; entry = entry->Next) {
    text += entry->Time;
    text += FieldEnd;
    text += entry->Text;
    text += FieldEnd;
  }
  return text;
}

int32_t CDaybook::SaveToDisk() {
  TFileLock lock(Setting->DaybookFile);
  const FileIdentity onDisk = lock.Identity();
  // A missing file has nothing to merge: the memos in memory are all there is.
  if (onDisk.exists && onDisk != fileIdentity_) {
    readText(lock.ReadAll());
    applyUnsaved();
  }
  keepUnreadableCopy();
  fileIdentity_ = ReplaceFile(lock, OutputAll());
  unsaved_.clear();
  return 1;
}

int32_t CDaybook::ReadFromDisk() {
  const AnsiString& fileName = Setting->DaybookFile;
  std::unique_ptr<TFileStream> stream;
  try {
    stream.reset(new TFileStream(fileName, fmOpenRead));
  } catch (const EFOpenError&) {
    // Only a missing file is made anew; one that exists but cannot be read
    // is left exactly as it is.
    if (fileExists(fileName)) throw EFCreateError(FillIn(Translate("TFileStream", "Cannot create file %1"), {fileName}));
    stream.reset(new TFileStream(fileName, fmCreate));
  }
  const AnsiString buffer = readWhole(*stream, fileName);
  const FileIdentity identity = stream->Identity();
  stream.reset();
  const int32_t result = readText(buffer);
  fileIdentity_ = identity;
  unsaved_.clear();
  return result;
}

bool CDaybook::ReloadIfChanged() {
  const AnsiString& fileName = Setting->DaybookFile;
  const FileIdentity onDisk = IdentityOf(fileName);
  if (!onDisk.exists || onDisk == fileIdentity_) return false;
  AnsiString buffer;
  FileIdentity identity;
  try {
    TFileStream stream(fileName, fmOpenRead);
    buffer = readWhole(stream, fileName);
    identity = stream.Identity();
  } catch (const Exception&) {
    // Being written just now: the next change of the file tries again, and a
    // save merges in any case.
    return false;
  }
  readText(buffer);
  applyUnsaved();
  fileIdentity_ = identity;
  return true;
}

int32_t CDaybook::readText(const AnsiString& buffer) {
  Clear();
  // The entries are made first and their memo texts after them, so that the
  // nodes and key texts that every walk reads lie close together in memory.
  std::vector<std::pair<std::size_t, std::size_t>> texts;
  CTimeText* last = Head;
  bool expectKey = true;
  std::size_t fieldStart = 0, keyStart = 0, keyLength = 0;
  // What the entries hold, with the two field ends of each; the rest of the
  // file is passed over.
  std::size_t kept = 0;
  int32_t result = 1;
  for (const char* end = buffer.data(); (end = static_cast<const char*>(std::memchr(
                                             end, FieldEnd, buffer.size() - (end - buffer.data())))) != nullptr;
       ++end) {
    const std::size_t i = static_cast<std::size_t>(end - buffer.data());
    // A 0x00 inside a field ends its text there.
    const char* start = buffer.data() + fieldStart;
    const void* zero = std::memchr(start, '\0', i - fieldStart);
    const std::size_t length = zero != nullptr ? static_cast<const char*>(zero) - start : i - fieldStart;
    if (expectKey) {
      keyStart = fieldStart;
      keyLength = length;
    } else {
      CTimeText* entry = nullptr;
      try {
        entry = new CTimeText(AnsiString(buffer, keyStart, keyLength), AnsiString());
        texts.emplace_back(fieldStart, length);
      } catch (const std::bad_alloc&) {
        delete entry;
        ApplicationMessageBox(Translate("CDaybook", "Error for new a memo "), Translate("CDaybook", "Error"), MB_OK);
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
  CTimeText* previous = Head;
  for (std::size_t n = 0; n < texts.size() && result == 1; ++n, previous = previous->Next) {
    try {
      previous->Next->Text.assign(buffer, texts[n].first, texts[n].second);
    } catch (const std::bad_alloc&) {
      // An entry without its text must never reach the file: the entries
      // from here on are dropped as if never made.
      CTimeText* drop = previous->Next;
      previous->Next = nullptr;
      for (std::size_t m = n; drop != nullptr; ++m) {
        CTimeText* next = drop->Next;
        kept -= drop->Time.size() + texts[m].second + 2;
        delete drop;
        drop = next;
        --Count;
      }
      ApplicationMessageBox(Translate("CDaybook", "Error for new a memo "), Translate("CDaybook", "Error"), MB_OK);
      result = 0;
    }
  }
  // Keys are the date's text, a blank and the time's: the memos of one day
  // follow each other, and their day is read once.
  AnsiString dateText;
  int64_t day = 0;
  for (const CTimeText* entry = Head->Next; entry != nullptr; entry = entry->Next) {
    const AnsiString& key = entry->Time;
    const bool sameDay = !dateText.empty() && key.compare(0, dateText.size(), dateText) == 0 &&
                         (key.size() == dateText.size() || key[dateText.size()] == ' ');
    TDateTime time = 0;
    if (!sameDay) {
      if (!TryStrToDateTime(key, time)) continue;
      day = static_cast<int64_t>(std::floor(time));
      dateText = DateToStr(static_cast<TDateTime>(day));
    }
    ++dayCounts_[day];
  }
  ++generation_;
  passedOverBytes_ = static_cast<int64_t>(buffer.size() - kept);
  passedOverFile_.clear();
  unreadableCopyName_.clear();
  if (passedOverBytes_ > 0) {
    passedOverFile_ = buffer;
    int year, month, day, hour, minute, second, millisecond;
    const TDateTime now = Now();
    DecodeDate(now, year, month, day);
    DecodeTime(now, hour, minute, second, millisecond);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", year, month, day, hour, minute, second);
    unreadableCopyName_ = Setting->DaybookFile + ".unreadable-" + stamp;
  }
  return result;
}

void CDaybook::applyUnsaved() {
  std::vector<Change> changes;
  changes.swap(unsaved_);
  for (const Change& change : changes) {
    if (change.remove)
      DeleteMemo(change.time);
    else
      SetMemo(change.time, change.text);
  }
}

void CDaybook::keepUnreadableCopy() {
  if (passedOverFile_.empty()) return;
  // An earlier copy of the same second is the same file; it is not replaced.
  if (!fileExists(unreadableCopyName_)) WriteWholeFile(unreadableCopyName_, passedOverFile_);
  passedOverFile_.clear();
}

void CDaybook::reportReading() const {
  const AnsiString& fileName = Setting->DaybookFile;
  int32_t otherFormat = 0;
  const CTimeText* first = nullptr;
  TDateTime ignored = 0;
  for (const CTimeText* entry = Head->Next; entry != nullptr; entry = entry->Next) {
    if (TryStrToDateTime(entry->Time, ignored)) continue;
    if (first == nullptr) first = entry;
    ++otherFormat;
  }
  if (otherFormat > 0)
    ApplicationMessageBox(
        FillIn(Translate("CDaybook",
                         "%1 memos in %2 are stored under another date format (such as '%3') and are not shown."),
               {IntToStr(otherFormat), fileName, first->Time}),
        ApplicationTitle, MB_OK);
  if (passedOverBytes_ > 0)
    ApplicationMessageBox(FillIn(Translate("CDaybook", "%1 holds %2 bytes that cannot be read as memos; a copy of "
                                                       "the file as it was is kept as %3."),
                                 {fileName, IntToStr(passedOverBytes_), unreadableCopyName_}),
                          ApplicationTitle, MB_OK);
  const AnsiString ignoredFile = ExtractFilePath(ExeName()) + "record.txt";
  const AnsiString why = ExeFolderUnusable(ExtractFilePath(ExeName()));
  if (!why.empty() && ignoredFile != fileName && fileExists(ignoredFile))
    ApplicationMessageBox(
        FillIn(Translate("CDaybook", "%1 is not used, because %2; memos are kept in %3."), {ignoredFile, why, fileName}),
        ApplicationTitle, MB_OK);
}

std::vector<const CTimeText*> CDaybook::MemosOfPeriod(TDateTime upper, TDateTime lower) const {
  std::vector<const CTimeText*> found;
  TDateTime time = 0;
  for (const CTimeText* entry = FindPosition(upper)->Next; entry != nullptr; entry = entry->Next) {
    if (!TryStrToDateTime(entry->Time, time)) continue;
    if (time < lower) break;
    found.push_back(entry);
  }
  return found;
}

AnsiString CDaybook::OutputPeriod(int type, bool withDate, bool withTime, TDateTime upper, TDateTime lower) const {
  const AnsiString separator = type == 1 ? " " : type == 2 ? "," : "";
  AnsiString result;
  for (const CTimeText* entry : MemosOfPeriod(upper, lower)) {
    const TDateTime time = entry->GetTime();
    if (withDate) result += DateToStr(time) + separator;
    if (withTime) result += TimeToStr(time) + separator;
    result += entry->Text;
    result += "\r\n";
  }
  return result;
}
