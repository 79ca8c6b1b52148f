/*
 * Turns the date and time formats of the system into the small pattern language that the date-time
 * texts use, and stores settings as one line of text. One pair of translators reads strftime
 * formats and another reads Windows pictures; both produce a pattern with '/' or ':' at the
 * separator's place and return the real separator apart. A format that cannot be expressed is
 * refused with false, and the outputs are then left as they were.
 */
#include "platform/FormatSettings.h"

#include <vector>

TFormatSettings FormatSettings;

bool SameFormats(const TFormatSettings& one, const TFormatSettings& other) {
  return one.ShortDateFormat == other.ShortDateFormat && one.DateSeparator == other.DateSeparator &&
         one.LongTimeFormat == other.LongTimeFormat && one.TimeSeparator == other.TimeSeparator &&
         one.TimeAMString == other.TimeAMString && one.TimePMString == other.TimePMString;
}

// Joins the six fields with bars in the order FormatSettingsOfText expects. An empty result means
// the settings cannot be stored; a stored text has five bars, so it is never empty itself.
AnsiString FormatSettingsText(const TFormatSettings& settings) {
  const AnsiString fields[] = {settings.ShortDateFormat, AnsiString(1, settings.DateSeparator),
                               settings.LongTimeFormat,  AnsiString(1, settings.TimeSeparator),
                               settings.TimeAMString,    settings.TimePMString};
  AnsiString text;
  for (std::size_t n = 0; n < 6; ++n) {
    // A bar or line break inside a field would spoil the splitting. The explicit length of 4 is
    // needed to include the zero character, where a plain literal would end.
    if (fields[n].find_first_of(AnsiString("|\r\n\0", 4)) != AnsiString::npos) return AnsiString();
    text += (n > 0 ? "|" : "") + fields[n];
  }
  return text;
}

// Checks everything before the first assignment, so refused text leaves the settings unchanged.
// "dd/mm/yyyy|.|hh:mm:ss|:||" is accepted: its last two fields are empty, as for a locale without
// AM and PM texts.
bool FormatSettingsOfText(const AnsiString& text, TFormatSettings& settings) {
  std::vector<AnsiString> fields;
  for (std::size_t start = 0;;) {
    const std::size_t bar = text.find('|', start);
    // Empty fields are kept, also after the last bar, so the count of six holds.
    fields.push_back(text.substr(start, bar == AnsiString::npos ? AnsiString::npos : bar - start));
    if (bar == AnsiString::npos) break;
    start = bar + 1;
  }
  if (fields.size() != 6 || fields[1].size() != 1 || fields[3].size() != 1) return false;
  // Only what this program's own translations give: day, month and year
  // fields, and a time with hours, minutes and seconds.
  const AnsiString& date = fields[0];
  // Only lower-case letters and the slash pass, although formatDate itself would take capitals
  // too.
  if (date.find_first_not_of("dmy/") != AnsiString::npos || date.find('d') == AnsiString::npos ||
      date.find('m') == AnsiString::npos || date.find('y') == AnsiString::npos)
    return false;
  const AnsiString& time = fields[2];
  if (time.find_first_not_of("hms: AMP") != AnsiString::npos || time.find('h') == AnsiString::npos ||
      time.find("ss") == AnsiString::npos)
    return false;
  settings.ShortDateFormat = date;
  settings.DateSeparator = fields[1][0];
  settings.LongTimeFormat = time;
  settings.TimeSeparator = fields[3][0];
  settings.TimeAMString = fields[4];
  settings.TimePMString = fields[5];
  return true;
}

// Replaces strftime's shorthand fields by the single fields they stand for, so the translators
// need only know the latter. "%D" becomes "%m/%d/%y". The inserted text is not expanded again, so
// twelveHourFormat must not contain shorthand itself.
AnsiString ExpandComposites(const AnsiString& format, const AnsiString& twelveHourFormat) {
  AnsiString out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    char field = format[++i];
    // The E and O modifiers ask for a locale's alternative form and are dropped: "%Ey" becomes
    // "%y". A format that ends after the modifier gives an empty text, which both translators
    // refuse.
    if (field == 'E' || field == 'O') {
      if (i + 1 >= format.size()) return AnsiString();
      field = format[++i];
    }
    switch (field) {
      case 'D': out += "%m/%d/%y"; break;
      case 'F': out += "%Y-%m-%d"; break;
      case 'T': out += "%H:%M:%S"; break;
      case 'R': out += "%H:%M"; break;
      case 'r': out += twelveHourFormat.empty() ? AnsiString("%I:%M:%S %p") : twelveHourFormat; break;
      default: out += '%'; out += field;
    }
  }
  return out;
}

// Reads a numeric date with one separator: "%d. %m. %Y" gives "dd/mm/yyyy" and '.'. Names of
// months or days reach the default case and are refused.
bool TranslateDateFormat(const AnsiString& strftimeFormat, AnsiString& pattern, char& separator) {
  AnsiString format = ExpandComposites(strftimeFormat, AnsiString());
  AnsiString out;
  char sep = 0;
  int fields = 0;
  bool day = false, month = false, year = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '%' && i + 1 < format.size()) {
      char field = format[++i];
      if (field == '-' && i + 1 < format.size()) field = format[++i];  // glibc's no-padding flag
      switch (field) {
        case 'd': out += "dd"; day = true; break;
        case 'e': out += "d"; day = true; break;
        case 'm': out += "mm"; month = true; break;
        case 'y': out += "yy"; year = true; break;
        case 'Y': out += "yyyy"; year = true; break;
        default: return false;
      }
      ++fields;
      continue;
    }
    if (fields == 0 || fields == 3) continue;  // nothing written before or after the date
    // A blank beside a real separator is dropped, and it never becomes the separator: "%d %m %Y"
    // ends with sep still 0 and is refused.
    if (c == ' ' && sep != ' ') continue;
    if (sep == 0) sep = c;
    if (c != sep) return false;
    out += '/';
  }
  // Three fields in all, with day, month and year each seen, means that none occurs twice.
  if (fields != 3 || !day || !month || !year || sep == 0) return false;
  pattern = out;
  separator = sep;
  return true;
}

// Works like the date translator but keeps blanks, since one may stand before the designator:
// "%I:%M:%S %p" gives "hh:mm:ss AMPM" and ':'.
bool TranslateTimeFormat(const AnsiString& strftimeFormat, AnsiString& pattern, char& separator) {
  AnsiString format = ExpandComposites(strftimeFormat, AnsiString());
  AnsiString out;
  char sep = 0;
  bool hour = false, minute = false, twelveHour = false, designator = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '%' && i + 1 < format.size()) {
      char field = format[++i];
      if (field == '-' && i + 1 < format.size()) field = format[++i];
      switch (field) {
        case 'H': out += "hh"; hour = true; break;
        case 'k': out += "h"; hour = true; break;
        case 'I': out += "hh"; hour = twelveHour = true; break;
        case 'l': out += "h"; hour = twelveHour = true; break;
        case 'M': out += "mm"; minute = true; break;
        case 'S': out += "ss"; break;
        case 'p': case 'P': out += "AMPM"; designator = true; break;
        default: return false;
      }
      continue;
    }
    if (c == ' ') {
      out += ' ';
      continue;
    }
    if (sep == 0) sep = c;
    if (c != sep) return false;
    out += ':';
  }
  // Twelve-hour fields and a designator must come together: without the designator 3 in the
  // morning and 3 in the afternoon would look the same.
  if (!hour || !minute || sep == 0 || twelveHour != designator) return false;
  // The key texts and the readers always carry seconds.
  if (out.find("ss") == AnsiString::npos) return false;
  // Blanks only ever stand between the time and its designator.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(0, 1);
  pattern = out;
  separator = sep;
  return true;
}

namespace {

// The next field of a Windows picture: a run of one letter, or a literal in
// single quotes (whose text is returned with the quotes taken off).
struct PictureField {
  char letter = 0;  // 0 for a literal character or text
  std::size_t count = 0;
  AnsiString literal;
};

// Each call moves at past what it read, and false at the end of the picture stops the caller's
// loop. "dd'.'MM" comes out as two d, the literal "." and two M. Case matters, as M is a month and
// m a minute.
bool nextPictureField(const AnsiString& picture, std::size_t& at, PictureField& field) {
  if (at >= picture.size()) return false;
  // Callers pass the same object each time, so the letter and literal of the previous field must
  // be cleared.
  field = PictureField();
  const char c = picture[at];
  if (c == '\'') {
    const std::size_t close = picture.find('\'', at + 1);
    // Without a closing quote the literal runs to the end of the picture.
    field.literal = picture.substr(at + 1, close == AnsiString::npos ? AnsiString::npos : close - at - 1);
    at = close == AnsiString::npos ? picture.size() : close + 1;
    return true;
  }
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    std::size_t end = at;
    while (end < picture.size() && picture[end] == c) ++end;
    field.letter = c;
    field.count = end - at;
    at = end;
    return true;
  }
  field.literal = AnsiString(1, c);
  ++at;
  return true;
}

}  // namespace

// The rules of TranslateDateFormat applied to a Windows picture: "d. M. yyyy" gives "d/m/yyyy" and
// '.'. Here the number of letters carries over, so a day or month without a leading zero stays
// that way.
bool TranslateWindowsDateFormat(const AnsiString& picture, AnsiString& pattern, char& separator) {
  AnsiString out;
  char sep = 0;
  int fields = 0;
  bool day = false, month = false, year = false;
  PictureField field;
  for (std::size_t at = 0; nextPictureField(picture, at, field);) {
    if (field.letter != 0) {
      switch (field.letter) {
        case 'd':
          // Three or four letters are the day's name, which keys never carry.
          if (field.count > 2) return false;
          out += AnsiString(field.count, 'd');
          day = true;
          break;
        case 'M':
          if (field.count > 2) return false;
          out += AnsiString(field.count, 'm');
          month = true;
          break;
        case 'y': out += field.count <= 2 ? "yy" : "yyyy"; year = true; break;
        default: return false;
      }
      ++fields;
      continue;
    }
    if (fields == 0 || fields == 3) continue;  // nothing written before or after the date
    // A quoted literal can hold several characters, such as a dot and a blank, so each is tested
    // by itself.
    for (char c : field.literal) {
      if (c == ' ' && sep != ' ') continue;
      if (sep == 0) sep = c;
      if (c != sep) return false;
      out += '/';
    }
  }
  if (fields != 3 || !day || !month || !year || sep == 0) return false;
  pattern = out;
  separator = sep;
  return true;
}

// Both h and H become h in the pattern; only the designator tells twelve hours from twenty-four
// afterwards. "h:mm:ss tt" gives "h:mm:ss AMPM" and ':'.
bool TranslateWindowsTimeFormat(const AnsiString& picture, AnsiString& pattern, char& separator) {
  AnsiString out;
  char sep = 0;
  bool hour = false, minute = false, seconds = false, twelveHour = false, designator = false;
  PictureField field;
  for (std::size_t at = 0; nextPictureField(picture, at, field);) {
    if (field.letter != 0) {
      if (field.count > 2) return false;
      switch (field.letter) {
        case 'h': out += AnsiString(field.count, 'h'); hour = twelveHour = true; break;
        case 'H': out += AnsiString(field.count, 'h'); hour = true; break;
        case 'm': out += AnsiString(field.count, 'm'); minute = true; break;
        case 's': out += AnsiString(field.count, 's'); seconds = true; break;
        // One t or two give the same mark, as the pattern has no short form of the designator.
        case 't': out += "AMPM"; designator = true; break;
        default: return false;
      }
      continue;
    }
    for (char c : field.literal) {
      if (c == ' ') {
        out += ' ';
        continue;
      }
      if (sep == 0) sep = c;
      if (c != sep) return false;
      out += ':';
    }
  }
  // The key texts and the readers always carry seconds.
  if (!hour || !minute || !seconds || sep == 0 || twelveHour != designator) return false;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(0, 1);
  pattern = out;
  separator = sep;
  return true;
}
