// One memo: the key text of its instant, its text and the link to the next.
#pragma once

#include "platform/DateTime.h"

class CTimeText {
 public:
  CTimeText() = default;
  CTimeText(const AnsiString& text, TDateTime time) : Time(TimeToText(time)), Text(text) {}
  CTimeText(const AnsiString& time, const AnsiString& text) : Time(time), Text(text) {}

  // Raises EConvertError when the key text does not read back.
  TDateTime GetTime() const { return StrToDateTime(Time); }
  AnsiString TimeToText(TDateTime time) const { return DateTimeToStr(time); }

  CTimeText* Next = nullptr;
  AnsiString Time;
  AnsiString Text;
};
