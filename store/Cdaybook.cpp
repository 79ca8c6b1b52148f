#include "store/Cdaybook.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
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
  CTimeText* entry = Head->Next;
  for (int32_t seen = 0; entry != nullptr && seen < Count; ++seen, entry = entry->Next)
    if (entry->Time == key) return entry;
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
  CTimeText* last = Head;
  AnsiString key;
  bool expectKey = true;
  std::size_t fieldStart = 0;
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    if (buffer[i] != FieldEnd) continue;
    // A 0x00 inside a field ends its text there.
    const char* start = buffer.data() + fieldStart;
    const void* zero = std::memchr(start, '\0', i - fieldStart);
    AnsiString field(start, zero != nullptr ? static_cast<const char*>(zero) - start : i - fieldStart);
    fieldStart = i + 1;
    if (expectKey) {
      key = std::move(field);
      expectKey = false;
      continue;
    }
    CTimeText* entry = new (std::nothrow) CTimeText(key, field);
    if (entry == nullptr) {
      ApplicationMessageBox("Error for new a memo ", "Error", MB_OK);
      return 0;
    }
    last->Next = entry;
    last = entry;
    ++Count;
    expectKey = true;
  }
  return 1;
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
