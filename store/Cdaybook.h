// The memo store: every memo in one list behind a sentinel, newest first,
// with the record file that keeps them between runs.
#pragma once

#include <cstdint>

#include "settings/Csetting.h"
#include "store/Ctimetext.h"

class CDaybook {
 public:
  // Reads the record file; its errors leave the constructor.
  CDaybook();
  ~CDaybook();
  CDaybook(const CDaybook&) = delete;
  CDaybook& operator=(const CDaybook&) = delete;

  CTimeText* Find(TDateTime time) const;
  int32_t SetMemo(TDateTime time, const AnsiString& text);
  int32_t DeleteMemo(TDateTime time);
  int32_t Clear();
  CTimeText* FindPosition(TDateTime time) const;

  AnsiString OutputAll() const;
  int32_t SaveToDisk();
  int32_t ReadFromDisk();
  // Type 1 separates the columns by a blank, type 2 by a comma, any other
  // type not at all; lines run from upper down to lower, both included.
  AnsiString OutputPeriod(int type, bool withDate, bool withTime, TDateTime upper, TDateTime lower) const;

  CTimeText* Head;
  CSetting* Setting;
  int32_t Count;
};
