#include "store/Cdaybook.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>
#include <sys/stat.h>

#include "platform/Application.h"
#include "platform/FileStream.h"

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

bool fileExists(const AnsiString& fileName) {
  struct stat info {};
  return ::lstat(fileName.c_str(), &info) == 0 || errno != ENOENT;
}

}  // namespace

CDaybook::CDaybook() : Head(new CTimeText), Setting(nullptr), Count(0) {
  try {
    Setting = new CSetting;
    ReadFromDisk();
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
  while (position->Next != nullptr && time < position->Next->GetTime()) position = position->Next;
  return position;
}

int32_t CDaybook::SetMemo(TDateTime time, const AnsiString& text) {
  const AnsiString memo = withoutFieldBytes(text);
  if (CTimeText* entry = Find(time)) {
    entry->Text = memo;
    return Count;
  }
  if (memo.empty()) return 0;
  CTimeText* position = FindPosition(time);
  CTimeText* entry = new CTimeText(memo, time);
  entry->Next = position->Next;
  position->Next = entry;
  return ++Count;
}

int32_t CDaybook::DeleteMemo(TDateTime time) {
  CTimeText* entry = Find(time);
  if (entry == nullptr) return -1;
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
  return 0;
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
  WriteWholeFile(Setting->DaybookFile, OutputAll());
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
    if (fileExists(fileName)) throw EFCreateError(Format("Cannot create file %s", fileName));
    stream.reset(new TFileStream(fileName, fmCreate));
  }
  const int64_t size = stream->Size();
  AnsiString buffer(static_cast<std::size_t>(size), '\0');
  const int64_t got = stream->Read(buffer.data(), size);
  buffer.resize(static_cast<std::size_t>(got));
  stream.reset();

  Clear();
  // The entries are made first and their memo texts after them, so that the
  // nodes and key texts that every walk reads lie close together in memory.
  std::vector<std::pair<std::size_t, std::size_t>> texts;
  CTimeText* last = Head;
  bool expectKey = true;
  std::size_t fieldStart = 0, keyStart = 0, keyLength = 0;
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
        ApplicationMessageBox("Error for new a memo ", "Error", MB_OK);
        result = 0;
        break;
      }
      last->Next = entry;
      last = entry;
      ++Count;
    }
    expectKey = !expectKey;
    fieldStart = i + 1;
  }
  CTimeText* previous = Head;
  for (std::size_t n = 0; n < texts.size(); ++n, previous = previous->Next) {
    try {
      previous->Next->Text.assign(buffer, texts[n].first, texts[n].second);
    } catch (const std::bad_alloc&) {
      // An entry without its text must never reach the file: the entries
      // from here on are dropped as if never made.
      CTimeText* drop = previous->Next;
      previous->Next = nullptr;
      while (drop != nullptr) {
        CTimeText* next = drop->Next;
        delete drop;
        drop = next;
        --Count;
      }
      ApplicationMessageBox("Error for new a memo ", "Error", MB_OK);
      return 0;
    }
  }
  return result;
}

AnsiString CDaybook::OutputPeriod(int type, bool withDate, bool withTime, TDateTime upper, TDateTime lower) const {
  const AnsiString separator = type == 1 ? " " : type == 2 ? "," : "";
  AnsiString result;
  for (CTimeText* entry = FindPosition(upper)->Next; entry != nullptr; entry = entry->Next) {
    const TDateTime time = entry->GetTime();
    if (time < lower) break;
    if (withDate) result += DateToStr(time) + separator;
    if (withTime) result += TimeToStr(time) + separator;
    result += entry->Text;
    result += "\r\n";
  }
  return result;
}
