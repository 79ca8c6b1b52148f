// The memo store: every memo in one list behind a sentinel, newest first,
// with the record file that keeps them between runs.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/FileStream.h"
#include "settings/Csetting.h"
#include "store/Ctimetext.h"

class CDaybook {
 public:
  // Reads the record file; its errors leave the constructor. What the reading
  // could not show (keys of another date format, bytes that are no memos) is
  // told once here.
  CDaybook();
  ~CDaybook();
  CDaybook(const CDaybook&) = delete;
  CDaybook& operator=(const CDaybook&) = delete;

  CTimeText* Find(TDateTime time) const;
  int32_t SetMemo(TDateTime time, const AnsiString& text);
  int32_t DeleteMemo(TDateTime time);
  int32_t Clear();
  // Entries whose key does not read are passed over: they keep their place.
  CTimeText* FindPosition(TDateTime time) const;

  AnsiString OutputAll() const;
  // When another program changed the file since it was last read or written,
  // the file is read again and the changes not yet saved go on top of it.
  int32_t SaveToDisk();
  int32_t ReadFromDisk();
  // How many memos a day holds (the day as a whole TDateTime), from an index
  // kept beside the list; memos whose key does not read count on no day.
  int32_t MemosOnDay(int64_t day) const;
  // Changes at every change of the list, so that what is worked out from the
  // store can tell when it is out of date.
  uint64_t Generation() const { return generation_; }
  // True while a change has not reached the file (its save failed).
  bool HasUnsavedChanges() const { return !unsaved_.empty(); }
  // Reads the file again when another program changed it, keeping the changes
  // not yet saved; true when the store changed.
  bool ReloadIfChanged();
  // The entries from upper down to lower, both included; keys that do not
  // read are passed over.
  std::vector<const CTimeText*> MemosOfPeriod(TDateTime upper, TDateTime lower) const;
  // Type 1 separates the columns by a blank, type 2 by a comma, any other
  // type not at all; lines run from upper down to lower, both included.
  AnsiString OutputPeriod(int type, bool withDate, bool withTime, TDateTime upper, TDateTime lower) const;

  CTimeText* Head;
  CSetting* Setting;
  int32_t Count;

 private:
  // A change made since the file was last written, to be put on top of
  // whatever another program wrote meanwhile.
  struct Change {
    TDateTime time;
    AnsiString text;
    bool remove;
  };
  int32_t readText(const AnsiString& buffer);
  void applyUnsaved();
  void keepUnreadableCopy();
  void reportReading() const;
  void countDay(const AnsiString& key, int32_t change);

  std::unordered_map<int64_t, int32_t> dayCounts_;
  uint64_t generation_ = 0;
  FileIdentity fileIdentity_;
  std::vector<Change> unsaved_;
  // The file as read, while it held bytes the reader passed over; it is kept
  // beside the record file before the first save replaces it.
  AnsiString passedOverFile_;
  int64_t passedOverBytes_ = 0;
  AnsiString unreadableCopyName_;
  int32_t otherFormatKeys_ = 0;
  AnsiString firstOtherFormatKey_;
};
