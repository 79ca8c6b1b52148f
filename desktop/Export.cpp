/*
 * Builds the export texts in memory from memos in the store, leaving the writing to the caller.
 * The CSV and iCalendar forms keep the order of the memos passed in and ask the store for each
 * one's instant. For iCalendar the start times are collected first, because the time zone
 * component needs their earliest and latest before the events are added.
 */
#include "desktop/Export.h"

#include <algorithm>

#include "desktop/ICalendar.h"
#include "desktop/RunTime.h"
#include "platform/AnsiText.h"
#include "store/Cdaybook.h"

namespace {

// A spreadsheet reads a field whole only when a separator, a quote or a
// line break inside it is quoted. A field that begins like a formula would
// be worked out (=HYPERLINK runs when clicked): a leading apostrophe keeps
// it text, as spreadsheet users expect.
AnsiString csvField(const AnsiString& text, const AnsiString& separator) {
  // The empty check must come first, as text[0] is read next. "-5" becomes "'-5", so negative
  // numbers also turn into text.
  const bool formulaLike = !text.empty() && AnsiString("=+-@\t\r").find(text[0]) != AnsiString::npos;
  const AnsiString cell = formulaLike ? "'" + text : text;
  // Quoting looks at the cell with its apostrophe, and inner quotes are doubled: a "b" is written
  // as "a ""b""".
  if (cell.find(separator) == AnsiString::npos && cell.find_first_of("\"\r\n") == AnsiString::npos) return cell;
  AnsiString quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

AnsiString TextExportOf(const CDaybook& memos, TDateTime upper, TDateTime lower, bool withTime) {
  return memos.OutputPeriod(1, true, withTime, upper, lower);
}

AnsiString CsvExportOf(const CDaybook& store, const std::vector<const CTimeText*>& memos, bool withTime,
                       const AnsiString& separator) {
  AnsiString text = "\xEF\xBB\xBF";
  for (const CTimeText* memo : memos) {
    const TDateTime time = store.InstantOf(*memo);
    text += csvField(DateToStr(time), separator) + separator;
    if (withTime) text += csvField(TimeToStr(time), separator) + separator;
    text += csvField(Utf8Of(memo->Text), separator) + "\r\n";
  }
  return text;
}

AnsiString ICalendarOf(const CDaybook& store, const std::vector<const CTimeText*>& memos, const QTimeZone& zone,
                       const QDateTime& now, const AnsiString& recordFile) {
  std::vector<QDateTime> starts;
  for (const CTimeText* memo : memos) {
    const TDateTime time = store.InstantOf(*memo);
    int hour, minute, second, millisecond;
    DecodeTime(time, hour, minute, second, millisecond);
    // The memo's clock time is only labelled UTC, so no daylight saving change can shift it; the
    // zone is passed on separately.
    starts.emplace_back(QDateOf(time), QTime(hour, minute, second), Qt::UTC);
  }
  icalcomponent* calendar = NewCalendar(true);
  // Without memos there is no earliest or latest start to dereference.
  if (IsNamedZone(zone) && !starts.empty()) {
    const auto [earliest, latest] = std::minmax_element(starts.begin(), starts.end());
    icalcomponent_add_component(calendar, NewTimeZoneComponent(zone, *earliest, *latest));
  }
  for (std::size_t n = 0; n < memos.size(); ++n)
    icalcomponent_add_component(calendar, NewMemoEvent(MemoUidOf(starts[n], zone, recordFile), starts[n], zone,
                                                       ToQString(memos[n]->Text), now));
  const AnsiString text = ICalendarTextOf(calendar);
  // Added components belong to the calendar, so this one call frees them too.
  icalcomponent_free(calendar);
  return text;
}
