#include "platform/FormatSettings.h"

TFormatSettings FormatSettings;

AnsiString ExpandComposites(const AnsiString& format, const AnsiString& twelveHourFormat) {
  AnsiString out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    char field = format[++i];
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
    if (c == ' ' && sep != ' ') continue;
    if (sep == 0) sep = c;
    if (c != sep) return false;
    out += '/';
  }
  if (fields != 3 || !day || !month || !year || sep == 0) return false;
  pattern = out;
  separator = sep;
  return true;
}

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
