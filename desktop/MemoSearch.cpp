#include "desktop/MemoSearch.h"

#include <QRegularExpression>

#include "desktop/RunTime.h"
#include "store/Ctimetext.h"

namespace {

// A memo at midnight has the date alone as its key; its time is written out,
// so that its text starts where the others' do.
QString keyColumn(const AnsiString& key) {
  TDateTime instant = 0;
  if (TryStrToDateTime(key, instant) && key == DateToStr(instant) && instant == static_cast<int64_t>(instant))
    return ToQString(key + " " + TimeToStr(instant));
  return ToQString(key);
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

QString FoundMemoRow(const CTimeText& memo) {
  QString line = ToQString(memo.Text);
  line.replace('\n', ' ');
  return keyColumn(memo.Time) + "   " + line;
}
