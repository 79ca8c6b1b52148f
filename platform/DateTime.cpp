#include "platform/DateTime.h"

#include "platform/RunTimeHooks.h"
#include "platform/Translate.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <utility>

namespace {

constexpr int64_t MSecsPerDay = 86400000;
// 1970-01-01 counted from 1899-12-30.
constexpr int64_t UnixDateDelta = 25569;
// Years 1 to 9999 are the range of dates; beyond it values are clamped so
// that no text ever comes from an overflow.
constexpr double MinDateTime = -693593.0;
constexpr double MaxDateTime = 2958466.0;

TDateTime systemNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
#ifdef _WIN32
  // The Windows function takes the destination first, localtime_r the source first.
  localtime_s(&local, &now.tv_sec);
#else
  localtime_r(&now.tv_sec, &local);
#endif
  // A leap second may be reported as second 60, which EncodeTime would refuse with an exception,
  // so it is held at 59.
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec < 60 ? local.tm_sec : 59,
                    static_cast<int>(now.tv_nsec / 1000000));
}

// Howard Hinnant's civil calendar algorithms, days counted from 1970-01-01.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March here, so that a leap day is the last day of its year; January and
  // February belong to the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306
  // and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  // Integer division cuts towards zero; taking off 399 first makes it round down for negative
  // years, which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil, over the same March-based years. Day 0 gives era 4, doe 135080,
// yoe 369, doy 306 and mp 10, which is day 1 of month 1, and the year goes up from 1969 to 1970.
void civilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of doe before dividing, so that the last day of a leap year does not
  // count as the start of the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month must be within 1 to 12, as it indexes the table; TryEncodeDate tests that first.
int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// The value as a whole day and a time of day in milliseconds. A negative
// value keeps its day in the integer part and its time of day in the
// absolute fraction, as the run time has always counted them.
void split(TDateTime value, int64_t& day, int64_t& millisecondOfDay) {
  // Written as a negated comparison because every comparison with NaN is false: NaN also lands
  // here and becomes 0, while too small a value becomes the lower limit.
  if (!(value >= MinDateTime)) value = std::isnan(value) ? 0.0 : MinDateTime;
  if (value > MaxDateTime) value = MaxDateTime;
  // Rounding the whole value before it is divided lets a carry reach the day: 1.9999999999 gives
  // 172800000 ms, which is day 2 at midnight and not day 1 at 24:00.
  const int64_t total = std::llround(value * MSecsPerDay);
  day = total / MSecsPerDay;
  millisecondOfDay = total % MSecsPerDay;
  // The remainder takes the sign of the total: -1.25 gives -108000000 ms, thus day -1 and
  // -21600000, which turns into 06:00.
  if (millisecondOfDay < 0) millisecondOfDay = -millisecondOfDay;
}

AnsiString twoDigits(int value) {
  AnsiString text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

// Counts how often the letter at i repeats, case-insensitively.
std::size_t runLength(const AnsiString& pattern, std::size_t i) {
  // Setting bit 0x20 lowers an ASCII letter. The letter at i matches itself, so the result is at
  // least 1 and the loops that step by it move on.
  const char letter = static_cast<char>(pattern[i] | 0x20);
  std::size_t n = 0;
  while (i + n < pattern.size() && static_cast<char>(pattern[i + n] | 0x20) == letter) ++n;
  return n;
}

bool startsWithNoCase(const AnsiString& text, std::size_t at, const AnsiString& word) {
  // An empty word matches nothing; otherwise a locale without AM and PM texts would make each time
  // look like a morning one. The subtraction needs at to be no greater than the text's size, which
  // the Scanner's cursor keeps to.
  if (word.empty() || text.size() - at < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    char a = text[at + k], b = word[k];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
    if (a != b) return false;
  }
  return true;
}

// Takes the pattern one run of letters at a time, where a single d or m means no leading zero.
// With "d/mm/yyyy" and '.' as separator, 5 March 2024 becomes "5.03.2024". The slash only marks
// the place of the separator; other characters are copied one by one.
AnsiString formatDate(int year, int month, int day, const TFormatSettings& settings) {
  const AnsiString& pattern = settings.ShortDateFormat;
  AnsiString out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = static_cast<char>(pattern[i] | 0x20);
    const std::size_t n = runLength(pattern, i);
    if (c == 'd') {
      out += n >= 2 ? twoDigits(day) : std::to_string(day);
    } else if (c == 'm') {
      out += n >= 2 ? twoDigits(month) : std::to_string(month);
    } else if (c == 'y') {
      if (n <= 2) {
        out += twoDigits(year % 100);
      } else {
        AnsiString digits = std::to_string(year);
        // Short years are filled up to four digits, so year 33 reads "0033" and is not taken for a
        // two-digit year when the text is read back.
        out += AnsiString(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
      }
    } else if (pattern[i] == '/') {
      out += settings.DateSeparator;
      i += 1;
      continue;
    } else {
      out += pattern[i];
      i += 1;
      continue;
    }
    i += n;
  }
  return out;
}

AnsiString formatTime(int hour, int minute, int second, const TFormatSettings& settings) {
  const AnsiString& pattern = settings.LongTimeFormat;
  // The designator anywhere in the pattern switches the hour to twelve-hour counting, so this must
  // be known before the first hour is written.
  const bool twelveHour = pattern.find("AMPM") != AnsiString::npos;
  AnsiString out;
  // The letter m stands for minutes only once an hour has been written; before that it is copied
  // as it is. The letter n means minutes anywhere.
  bool afterHour = false;
  for (std::size_t i = 0; i < pattern.size();) {
    // Tested before the single letters, since the M of the designator would otherwise be written
    // as minutes.
    if (pattern.compare(i, 4, "AMPM") == 0) {
      out += hour < 12 ? settings.TimeAMString : settings.TimePMString;
      i += 4;
      continue;
    }
    const char c = static_cast<char>(pattern[i] | 0x20);
    const std::size_t n = runLength(pattern, i);
    if (c == 'h') {
      int shown = hour;
      // Midnight and noon both show 12: hour 0 gives 12, hour 13 gives 1.
      if (twelveHour) shown = hour % 12 == 0 ? 12 : hour % 12;
      out += n >= 2 ? twoDigits(shown) : std::to_string(shown);
      afterHour = true;
    } else if (c == 'n' || (c == 'm' && afterHour)) {
      out += n >= 2 ? twoDigits(minute) : std::to_string(minute);
    } else if (c == 's') {
      out += n >= 2 ? twoDigits(second) : std::to_string(second);
    } else if (pattern[i] == ':') {
      out += settings.TimeSeparator;
      i += 1;
      continue;
    } else {
      out += pattern[i];
      i += 1;
      continue;
    }
    i += n;
  }
  return out;
}

// The reader: a cursor over the text with the scanning steps of the run time.
class Scanner {
 public:
  Scanner(const AnsiString& text, const TFormatSettings& settings) : text_(text), settings_(settings) {}

  // Trailing blanks do not count as text, so they are passed over first; this moves the cursor.
  bool atEnd() {
    skipBlanks();
    return pos_ >= text_.size();
  }
  std::size_t position() const { return pos_; }
  void rewind() { pos_ = 0; }

  // Needs all three numbers with the separator between them. A failed scan leaves the cursor where
  // it stopped, so the caller has to rewind before trying anything else.
  bool date(TDateTime& result) {
    int n1, n2, n3, digits1, digits2, digits3;
    const char separator = settings_.DateSeparator;
    if (!number(n1, digits1) || !character(separator) || !number(n2, digits2) ||
        !character(separator) || !number(n3, digits3))
      return false;
    int year, month, day, yearDigits;
    // The first field of the pattern settles the whole order: day-month-year, year-month-day, or
    // month-day-year by default.
    switch (DateOrderOf(settings_)) {
      case 'd': day = n1; month = n2; year = n3; yearDigits = digits3; break;
      case 'y': year = n1; month = n2; day = n3; yearDigits = digits1; break;
      default: month = n1; day = n2; year = n3; yearDigits = digits3; break;
    }
    // The digits typed decide, not the value: "24" is placed in a century, while "0024" stays year
    // 24.
    if (yearDigits <= 2) year = placeInCenturyWindow(year);
    return TryEncodeDate(year, month, day, result);
  }

  // Accepts the designator before or after the digits. Hour and minute are required; seconds may
  // be left out and then count as 0.
  bool time(TDateTime& result) {
    int baseHour = designator();
    if (baseHour >= 0) skipBlanks();
    int hour, minute, second = 0, digits;
    if (!number(hour, digits)) return false;
    if (!character(settings_.TimeSeparator) || !number(minute, digits)) return false;
    // A second separator commits the text to seconds: "10:30:" is refused, "10:30" is not.
    if (character(settings_.TimeSeparator) && !number(second, digits)) return false;
    if (baseHour < 0) baseHour = designator();
    if (baseHour >= 0) {
      // With a designator only hours 1 to 12 make sense. The remainder turns 12 into 0, so 12 AM
      // becomes 0, 12 PM becomes 12 and 3 PM becomes 15.
      if (hour == 0 || hour > 12) return false;
      hour = hour % 12 + baseHour;
    }
    return TryEncodeTime(hour, minute, second, 0, result);
  }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  bool number(int& value, int& digits) {
    skipBlanks();
    value = 0;
    digits = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      // Nine digits fit a 32-bit int; a tenth makes the scan fail before the value can overflow.
      if (digits == 9) return false;
      value = value * 10 + (text_[pos_] - '0');
      ++digits;
      ++pos_;
    }
    return digits > 0;
  }

  // Blanks before the expected character are passed over, so "5 . 3 . 2024" reads like "5.3.2024".
  // For the same reason a blank could not serve as the expected character.
  bool character(char expected) {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == expected) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool word(const AnsiString& expected) {
    skipBlanks();
    if (!startsWithNoCase(text_, pos_, expected)) return false;
    pos_ += expected.size();
    return true;
  }

  // 0 for a morning designator, 12 for an afternoon one, -1 for none.
  int designator() {
    // The locale's own texts are tried first, then the English ones, which are thus accepted under
    // any settings.
    if (word(settings_.TimeAMString) || word("AM")) return 0;
    if (word(settings_.TimePMString) || word("PM")) return 12;
    return -1;
  }

  // Places a two-digit year in the hundred years that start 50 years before the current one. In
  // 2024 the window starts at 1974: 74 becomes 1974, while 73 gives 1973, falls before the window
  // and becomes 2073.
  static int placeInCenturyWindow(int year) {
    int currentYear, month, day;
    DecodeDate(Now(), currentYear, month, day);
    const int windowStart = currentYear - 50;
    year += windowStart / 100 * 100;
    if (year < windowStart) year += 100;
    return year;
  }

  // Both are references, so the text and the settings must outlive the scanner.
  const AnsiString& text_;
  const TFormatSettings& settings_;
  std::size_t pos_ = 0;
};

}  // namespace

TDateTime Now() {
  const std::function<TDateTime()>& clock = InstalledHooks().Clock;
  return clock ? clock() : systemNow();
}

// Cutting towards zero fits the way values before 1899-12-30 are counted: -1.25 belongs to day -1,
// where rounding down would give -2.
TDateTime Date() { return std::trunc(Now()); }

// The month is tested before daysInMonth is called, since the conditions run from left to right.
// The result is written only on success; 1970-01-01 gives 25569.
bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return false;
  result = static_cast<TDateTime>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                                  UnixDateDelta);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return false;
  // At most 86399999 ms are divided, so the sum fits an int and the result stays below 1; 12:00
  // gives 43200000 / 86400000 = 0.5.
  result = static_cast<TDateTime>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / MSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime result = 0;
  if (!TryEncodeDate(year, month, day, result)) throw EConvertError(Translate("DateTime", "Invalid argument to date encode"));
  return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  TDateTime result = 0;
  if (!TryEncodeTime(hour, minute, second, millisecond, result))
    throw EConvertError(Translate("DateTime", "Invalid argument to time encode"));
  return result;
}

// Day -1 at 06:00 becomes -1 - 0.25 = -1.25, which split takes apart into the same two halves.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  int64_t dayNumber, millisecond;
  split(value, dayNumber, millisecond);
  civilFromDays(dayNumber - UnixDateDelta, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
  int64_t dayNumber, ms;
  split(value, dayNumber, ms);
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  millisecond = static_cast<int>(ms % 1000);
}

// Scanner::date relies on this to read the fields in the order formatDate writes them. A pattern
// without any of the three letters counts as month first.
char DateOrderOf(const TFormatSettings& settings) {
  for (char c : settings.ShortDateFormat) {
    const char lower = static_cast<char>(c | 0x20);
    if (lower == 'd' || lower == 'm' || lower == 'y') return lower;
  }
  return 'm';
}

AnsiString DateToStr(TDateTime value, const TFormatSettings& settings) {
  int year, month, day;
  DecodeDate(value, year, month, day);
  return formatDate(year, month, day, settings);
}

AnsiString TimeToStr(TDateTime value, const TFormatSettings& settings) {
  int hour, minute, second, millisecond;
  DecodeTime(value, hour, minute, second, millisecond);
  return formatTime(hour, minute, second, settings);
}

AnsiString DateToStr(TDateTime value) { return DateToStr(value, FormatSettings); }

AnsiString TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings); }

// The hours are not wrapped at a day: 90061000 ms are 90061 seconds and give "25:01:01".
AnsiString DurationToStr(int64_t milliseconds) {
  const int64_t seconds = (milliseconds < 0 ? -milliseconds : milliseconds) / 1000;
  const AnsiString separator(1, FormatSettings.TimeSeparator);
  const auto twoOrMore = [](int64_t value) { return value < 10 ? "0" + IntToStr(value) : IntToStr(value); };
  return twoOrMore(seconds / 3600) + separator + twoOrMore(seconds / 60 % 60) + separator + twoOrMore(seconds % 60);
}

AnsiString DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  int hour, minute, second, millisecond;
  DecodeTime(value, hour, minute, second, millisecond);
  AnsiString text = DateToStr(value, settings);
  // The test looks at the decoded fields, so a value with only milliseconds past midnight also
  // shows the bare date, which TryStrToDateTime reads back as midnight.
  if (hour != 0 || minute != 0 || second != 0) text += ' ' + formatTime(hour, minute, second, settings);
  return text;
}

AnsiString DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings); }

bool TryStrToDateTime(const AnsiString& text, TDateTime& result) { return TryStrToDateTime(text, result, FormatSettings); }

TDateTime StrToDateTime(const AnsiString& text) { return StrToDateTime(text, FormatSettings); }

// A date is tried before a time, which matters when both use the same separator. With '.' for both
// and the day first, "10.45.30" fails as a date because there is no month 45, and is then read as
// 10:45:30. The result is left alone on failure.
bool TryStrToDateTime(const AnsiString& text, TDateTime& result, const TFormatSettings& settings) {
  Scanner scanner(text, settings);
  TDateTime date = 0, time = 0;
  if (scanner.date(date)) {
    if (scanner.atEnd()) {
      result = date;
      return true;
    }
    if (scanner.time(time) && scanner.atEnd()) {
      result = ComposeDateTime(date, time);
      return true;
    }
  }
  // The date attempt has moved the cursor, so the time alone must start from the beginning again.
  // Its value has day 0, which is 1899-12-30.
  scanner.rewind();
  if (scanner.time(time) && scanner.atEnd()) {
    result = time;
    return true;
  }
  return false;
}

TDateTime StrToDateTime(const AnsiString& text, const TFormatSettings& settings) {
  TDateTime result = 0;
  if (!TryStrToDateTime(text, result, settings)) throw EConvertError(FillIn(Translate("DateTime", "'%1' is not a valid date and time"), {text}));
  return result;
}
