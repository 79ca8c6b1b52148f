// The memo store: every memo in one list behind a sentinel, newest first,
// with the record file that keeps them between runs.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string_view>
#include <optional>
#include <vector>

#include "platform/FileStream.h"
#include "settings/Csetting.h"
#include "store/Ctimetext.h"

class CDaybook {
 public:
  // A store that only reads makes no record file where there is none and
  // remembers nothing in the settings.
  enum class Access { ReadWrite, ReadOnly };
  // Reads the record file; its errors leave the constructor. What the reading
  // could not show (keys of another date format, bytes that are no memos) is
  // told here, keys once for all starts.
  explicit CDaybook(Access access = Access::ReadWrite);
  // Reads the given record file as the store reads its own. Only reading, as
  // the older program's file is read: a missing one is empty, and nothing is
  // made, told or remembered. Reading and writing: the store of that file,
  // as the one the settings name.
  explicit CDaybook(const AnsiString& recordFile, Access access = Access::ReadOnly);
  ~CDaybook();
  CDaybook(const CDaybook&) = delete;
  CDaybook& operator=(const CDaybook&) = delete;

  // The format the record file's keys are written and read in: the one they
  // were written in, remembered in the settings, whatever the locale; for a
  // new or empty file the locale's.
  const TFormatSettings& KeyFormat() const { return keySettled_ ? keyFormat_ : FormatSettings; }
  AnsiString KeyText(TDateTime time) const { return DateTimeToStr(time, KeyFormat()); }
  // The instant a memo is at: its key read in the file's format, or a key of
  // another format that reads as one instant only. False for any other key.
  bool TryInstantOf(const CTimeText& entry, TDateTime& instant) const;
  // Raises EConvertError "'%s' is not a valid date and time".
  TDateTime InstantOf(const CTimeText& entry) const;
  // What the saves since the last call have to tell the user, once each.
  std::vector<AnsiString> TakeNotes();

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
  uint64_t Generation() const;
  // True while a change has not reached the file (its save failed).
  bool HasUnsavedChanges() const { return !unsaved_.empty(); }
  // Puts the slot of the instant back as the file held it, where a change
  // of it has not reached the file.
  void TakeBackUnsaved(TDateTime time);
  // How long a merge waits for another program to finish a file it has just
  // changed; tests set it to 0.
  static void SetSettleDelay(int milliseconds);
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
  // The net change of one slot since the version of the file last read: what
  // that version held there and what the user left there. A slot left as it
  // was found has no change.
  struct Change {
    TDateTime time;
    std::optional<AnsiString> found;
    std::optional<AnsiString> left;
  };
  using FileReader = AnsiString (*)(const void* source, FileIdentity& identity);
  int32_t readText(AnsiString buffer);
  void record(const AnsiString& key, TDateTime time, std::optional<AnsiString> before, std::optional<AnsiString> after);
  CTimeText* findKey(const AnsiString& key) const;
  int32_t setEntry(TDateTime time, const AnsiString& memo);
  void removeEntry(CTimeText* entry);
  CTimeText* newEntry(CKeptText time, CKeptText text);
  void freeEntries();
  CKeptText keep(std::string_view text);
  void keepOnly(AnsiString texts);
  bool knownVersion(const FileIdentity& onDisk, FileReader read, const void* source, AnsiString& bytes,
                    FileIdentity& identity, bool& wasRead);
  // A version just changed, or emptied while the store holds memos, may be
  // half written: it is looked at again after a pause before it is merged.
  struct Settling {
    int round = 0;
    bool seen = false;
    AnsiString bytes;
    FileIdentity identity;
  };
  enum class Look { Known, Merged, Unsettled };
  Look lookAt(const FileIdentity& onDisk, FileReader read, const void* source, Settling& settling);
  void takeVersion(const FileIdentity& identity, uint64_t hash, int64_t takenAt);
  // Whether the path still names the version just merged, or names nothing
  // as it did when the file was locked.
  bool stillCurrent(const TFileLock& lock, bool hadFile);
  void applyUnsaved();
  void keepUnreadableCopy();
  void reportReading();
  void settleKeyFormat();
  void rememberKeyFormat();
  void settleCharset();
  AnsiString inFileCharset(const AnsiString& memo);
  bool readsInKeyFormat(const CTimeText& entry, TDateTime& instant) const;
  void indexEntry(CTimeText* entry, int32_t change);
  void indexEntries();

  // The bytes the entries' texts are kept in: the file as last read or
  // written, then the texts set since, each ended by 0x03. A list, because a
  // text must never move while an entry points at it.
  std::list<AnsiString> texts_;
  // The entries, made in blocks; one taken out goes to a list of free ones.
  std::vector<std::unique_ptr<CTimeText[]>> entryBlocks_;
  std::size_t entriesInLastBlock_ = 0;
  CTimeText* freeEntries_ = nullptr;
  // Every entry with an instant, by that instant in whole seconds, in order
  // of instants. Counting the memos of a day is a look-up in it too.
  using Instant = std::pair<int64_t, CTimeText*>;
  std::vector<Instant> instants_;
  uint64_t generation_ = 0;
  Access access_;
  TFormatSettings keyFormat_;
  // Fixed once the file has keys or the settings name its format.
  bool keySettled_ = false;
  bool keyRemembered_ = false;
  // The character set of the memo texts: the older program's Windows-1252
  // where its texts are in it, else UTF-8; unknown while every text is ASCII.
  enum class Charset { Unknown, Utf8, Windows1252 };
  Charset charset_ = Charset::Unknown;
  bool charsetNoted_ = false;
  std::vector<AnsiString> notes_;
  // The version of the file last read or written: its identity, a hash of
  // its bytes and when the identity was taken.
  FileIdentity fileIdentity_;
  uint64_t fileHash_ = 0;
  int64_t identityTakenAt_ = 0;
  std::map<AnsiString, Change> unsaved_;
  // Versions of the file as read, while they held bytes the reader passed
  // over; each is kept beside the record file before a save replaces it.
  struct UnreadableCopy {
    AnsiString name;
    AnsiString hash;
    AnsiString bytes;
  };
  std::vector<UnreadableCopy> unreadableCopies_;
  int64_t passedOverBytes_ = 0;
  int32_t otherFormatKeys_ = 0;
  AnsiString firstOtherFormatKey_;
};
