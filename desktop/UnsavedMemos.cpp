/*
 * Stores memos as JSON in the settings folder, or in the cache folder when that write fails, and
 * reads both files back as one list. Changes go through the whole list: Keep reads what is there,
 * swaps in its memo and hands the result to KeepOnly, which rewrites or removes the files.
 */
#include "desktop/UnsavedMemos.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "desktop/RunTime.h"
#include "platform/Application.h"

namespace {

// The slot as a text of its own, whatever the locale and the record file's
// key format: the file may be read under another one.
QString slotText(TDateTime slot) {
  int hour, minute, second, millisecond;
  DecodeTime(slot, hour, minute, second, millisecond);
  return QDateTime(QDateOf(slot), QTime(hour, minute)).toString(Qt::ISODate);
}

// Reads back what slotText wrote, to the minute; slot stays untouched when the text is no valid
// date.
bool slotOf(const QString& text, TDateTime& slot) {
  const QDateTime instant = QDateTime::fromString(text, Qt::ISODate);
  if (!instant.isValid()) return false;
  slot = ComposeDateTime(DateOf(instant.date()), EncodeTime(instant.time().hour(), instant.time().minute(), 0, 0));
  return true;
}

// A missing or malformed file gives an empty list, and an entry without a valid slot is passed
// over, so that one bad entry does not cost the others.
std::vector<UnsavedMemo> read(const AnsiString& fileName) {
  std::vector<UnsavedMemo> memos;
  QFile file(QString::fromStdString(fileName));
  if (!file.open(QIODevice::ReadOnly)) return memos;
  for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).object().value("memos").toArray()) {
    UnsavedMemo memo;
    const QJsonObject entry = value.toObject();
    if (!slotOf(entry.value("slot").toString(), memo.slot)) continue;
    memo.text = entry.value("text").toString().toStdString();
    memos.push_back(memo);
  }
  return memos;
}

bool write(const AnsiString& fileName, const std::vector<UnsavedMemo>& memos) {
  QJsonArray entries;
  for (const UnsavedMemo& memo : memos)
    entries.append(QJsonObject{{"slot", slotText(memo.slot)}, {"text", QString::fromStdString(memo.text)}});
  if (!MakeFolders(ExtractFilePath(fileName))) return false;
  // QSaveFile puts the new file in place only at commit, so a failed write leaves the earlier one
  // whole.
  QSaveFile file(QString::fromStdString(fileName));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QJsonDocument(QJsonObject{{"memos", entries}}).toJson());
  return file.commit();
}

bool remove(const AnsiString& fileName) {
  QFile file(QString::fromStdString(fileName));
  return !file.exists() || file.remove();
}

}  // namespace

namespace UnsavedMemos {

AnsiString FileName() { return ConfigHome() + "/respito/unsaved-memos.json"; }

AnsiString FallbackFileName() { return CacheHome() + "/respito/unsaved-memos.json"; }

// The settings file is read second: for a slot in both files its memo replaces the fallback's and
// moves to the end.
std::vector<UnsavedMemo> Kept() {
  std::vector<UnsavedMemo> memos = read(FallbackFileName());
  for (const UnsavedMemo& memo : read(FileName())) {
    auto same = std::find_if(memos.begin(), memos.end(), [&memo](const UnsavedMemo& kept) {
      // Slots count in days, so this is one second: rounding does not part equal slots, while
      // 09:00 and 09:01 stay two.
      return std::abs(kept.slot - memo.slot) < 1.0 / 86400;
    });
    if (same != memos.end()) memos.erase(same);
    memos.push_back(memo);
  }
  return memos;
}

bool KeepOnly(const std::vector<UnsavedMemo>& memos) noexcept {
  try {
    if (memos.empty()) {
      // The result is held back so that a failure here does not skip the second removal.
      const bool first = remove(FileName());
      return remove(FallbackFileName()) && first;
    }
    if (write(FileName(), memos)) {
      // A fallback left behind would bring its old memos back at the next Kept.
      remove(FallbackFileName());
      return true;
    }
    return write(FallbackFileName(), memos);
  } catch (...) {
    return false;
  }
}

bool Keep(const UnsavedMemo& memo) noexcept {
  try {
    std::vector<UnsavedMemo> memos = Kept();
    auto same = std::find_if(memos.begin(), memos.end(), [&memo](const UnsavedMemo& kept) {
      return std::abs(kept.slot - memo.slot) < 1.0 / 86400;
    });
    if (same != memos.end()) memos.erase(same);
    memos.push_back(memo);
    return KeepOnly(memos);
  } catch (...) {
    return false;
  }
}

}  // namespace UnsavedMemos
