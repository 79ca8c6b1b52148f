// Memos as an iCalendar file (RFC 5545) that calendar programs import: one
// event of an hour for each memo, in the user's time zone.
#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <vector>

#include "platform/SysUtils.h"

class CTimeText;

// zone: the user's zone; an invalid one gives floating local times. now: the
// moment of the export, for DTSTAMP. recordFile: the record file's real path,
// which the events' UIDs carry.
AnsiString ICalendarOf(const std::vector<const CTimeText*>& memos, const QTimeZone& zone, const QDateTime& now,
                       const AnsiString& recordFile);
