#include "desktop/MemoSearch.h"

#include <QRegularExpression>

#include "desktop/RunTime.h"
#include "store/Cdaybook.h"

namespace {

// Also a memo at midnight, whose key is the date alone, shows its time, so
// that every text starts at one place; a key that reads as no instant stands
// as it is.
QString keyColumn(const CDaybook& store, const CTimeText& memo) {
  TDateTime instant = 0;
  if (!store.TryInstantOf(memo, instant)) return ToQString(memo.Time);
  return ToQString(DateToStr(instant) + " " + TimeToStr(instant));
}

}  // namespace

QString FoldedForSearch(const QString& text) {
  QString folded;
  const QString decomposed = text.normalized(QString::NormalizationForm_KD);
  folded.reserve(decomposed.size());
  for (const QChar c : decomposed)
    if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing) folded += c;
  return folded.toCaseFolded();
}

QStringList SearchWordsOf(const QString& typed) {
  return FoldedForSearch(typed).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

bool HoldsEveryWord(const QString& folded, const QStringList& words) {
  for (const QString& word : words)
    if (!folded.contains(word)) return false;
  return true;
}

QString FoundMemoRow(const CDaybook& store, const CTimeText& memo) {
  QString line = ToQString(memo.Text);
  line.replace('\n', ' ');
  return keyColumn(store, memo) + "   " + line;
}
