// One memo: the key text of its instant, its text and the link to the next.
#pragma once

#include <cstring>
#include <ostream>
#include <string_view>

#include "platform/DateTime.h"

// A key or memo text as the store keeps it: the bytes from here up to the
// first 0x03 or 0x00, the bytes that end a field in the record file. So the
// file as read is itself the texts of all its memos, with nothing copied; the
// store owns the bytes and keeps them while the entry lives.
class CKeptText {
 public:
  CKeptText() = default;
  explicit CKeptText(const char* start) : start_(start) {}

  std::size_t size() const { return std::strcspn(start_, "\x03"); }
  bool empty() const { return *start_ == '\x03' || *start_ == '\0'; }
  const char* data() const { return start_; }
  std::string_view view() const { return {start_, size()}; }
  operator std::string_view() const { return view(); }
  operator AnsiString() const { return AnsiString(view()); }

  // Stops at the first byte that differs, so that a walk over every key
  // reads little of each.
  bool equals(std::string_view other) const {
    for (std::size_t n = 0; n < other.size(); ++n)
      if (start_[n] != other[n] || start_[n] == '\x03' || start_[n] == '\0') return false;
    return start_[other.size()] == '\x03' || start_[other.size()] == '\0';
  }
  friend bool operator==(const CKeptText& one, const CKeptText& other) { return one.equals(other.view()); }
  friend bool operator==(const CKeptText& one, std::string_view other) { return one.equals(other); }
  friend bool operator==(std::string_view one, const CKeptText& other) { return other.equals(one); }
  friend bool operator!=(const CKeptText& one, const CKeptText& other) { return !(one == other); }
  friend bool operator!=(const CKeptText& one, std::string_view other) { return !one.equals(other); }
  friend bool operator!=(std::string_view one, const CKeptText& other) { return !other.equals(one); }
  friend std::ostream& operator<<(std::ostream& out, const CKeptText& text) { return out << text.view(); }

 private:
  const char* start_ = "";
};

class CTimeText {
 public:
  CTimeText() = default;
  CTimeText(CKeptText time, CKeptText text) : Time(time), Text(text) {}

  // Raises EConvertError when the key text does not read back.
  TDateTime GetTime() const { return StrToDateTime(Time); }
  AnsiString TimeToText(TDateTime time) const { return DateTimeToStr(time); }

  CTimeText* Next = nullptr;
  CKeptText Time;
  CKeptText Text;
};
