// iCalendar texts (RFC 5545) through libical, which the export and the
// calendar sync share: one memo as an event of an hour in the user's zone,
// the zone's rules, and the UID a memo keeps wherever it goes.
#pragma once

#include <libical/ical.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "platform/SysUtils.h"

// Wall times are QDateTimes in Qt::UTC, whose arithmetic no change of offset
// may move; the zone says where they are.

// The UID of the memo of a slot: its instant in UTC (the wall time itself
// where the zone has no name) and the record file's real path, so that the
// same memo keeps it whatever the locale wrote its key with.
QString MemoUidOf(const QDateTime& wallStart, const QTimeZone& zone, const AnsiString& recordFile);

// A memo's text as a calendar holds it: no control character but the tab
// and the line break.
QString CalendarTextOf(const QString& memo);

// The zone's rules over the years from first to last (wall times): each
// change of offset as an observance of its own. The caller owns it.
icalcomponent* NewTimeZoneComponent(const QTimeZone& zone, const QDateTime& first, const QDateTime& last);

// A VEVENT of an hour by the clock at the wall time, in the zone when it has
// a name, else floating. SUMMARY is the first line, DESCRIPTION the whole
// text. The caller owns it.
icalcomponent* NewMemoEvent(const QString& uid, const QDateTime& wallStart, const QTimeZone& zone, const QString& text,
                            const QDateTime& stamp);

// A VCALENDAR with the product and version, to which components are added.
icalcomponent* NewCalendar(bool published);

// The component's text, lines folded and ended with CR LF.
AnsiString ICalendarTextOf(const icalcomponent* component);

// Makes libical take its zones from a zoneinfo folder beside the program
// where there is one; once, before its first use of a zone.
void UseShippedZones();

// Whether the zone has a name a calendar can carry as TZID.
bool IsNamedZone(const QTimeZone& zone);
