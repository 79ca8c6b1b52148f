// The memos of a period as the files the Output Options dialog writes: a
// text listing, a spreadsheet's separated lines, or an iCalendar file.
#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <vector>

#include "platform/DateTime.h"

class CDaybook;
class CTimeText;

// The listing of the period from upper down to lower, date and text
// separated by a blank, as the store writes it.
AnsiString TextExportOf(const CDaybook& memos, TDateTime upper, TDateTime lower, bool withTime);

// Lines of date, time when asked, and text for a spreadsheet, separated by
// the region's list separator (ListSeparatorOf): UTF-8 with its byte order
// mark, so that accents survive.
AnsiString CsvExportOf(const CDaybook& store, const std::vector<const CTimeText*>& memos, bool withTime,
                       const AnsiString& separator);

// An iCalendar file (RFC 5545) that calendar programs import: one event of
// an hour for each memo, in the user's time zone.

// zone: the user's zone; an invalid one gives floating local times. now: the
// moment of the export, for DTSTAMP. recordFile: the record file's real path,
// which the events' UIDs carry.
AnsiString ICalendarOf(const CDaybook& store, const std::vector<const CTimeText*>& memos, const QTimeZone& zone, const QDateTime& now,
                       const AnsiString& recordFile);
