// How Find Memos matches and shows a memo, shared with --find.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/SysUtils.h"

class CDaybook;
class CTimeText;

// The text as it is compared: case and accents folded away.
QString FoldedForSearch(const QString& text);
// The words typed, folded.
QStringList SearchWordsOf(const QString& typed);
bool HoldsEveryWord(const QString& folded, const QStringList& words);
// A found memo's line: its date and time as the locale writes them, then its
// text on one line.
QString FoundMemoRow(const CDaybook& store, const CTimeText& memo);
