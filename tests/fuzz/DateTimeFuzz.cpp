// StrToDateTime under several format settings: no input may crash or hang,
// and whatever reads writes a key text that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/DateTime.h"
#include "platform/RunTimeHooks.h"

namespace {

TFormatSettings settingsFor(uint8_t choice) {
  TFormatSettings f;
  switch (choice % 5) {
    case 0: break;  // month-day-two-digit-year, designator after the time
    case 1: f.ShortDateFormat = "dd/mm/yyyy"; f.LongTimeFormat = "hh:mm:ss"; break;
    case 2: f.ShortDateFormat = "yyyy/mm/dd"; f.DateSeparator = '-'; f.LongTimeFormat = "hh:mm:ss";
            f.TimeSeparator = '.'; f.TimeAMString = ""; f.TimePMString = ""; break;
    case 3: f.ShortDateFormat = "d/m/yy"; f.DateSeparator = '.'; f.LongTimeFormat = "AMPM h:mm:ss";
            f.TimeAMString = "vorm."; f.TimePMString = "nachm."; break;
    default: f.ShortDateFormat = "dd/mm/yyyy"; f.DateSeparator = '.'; f.LongTimeFormat = "hh:mm:ss";
             f.TimeSeparator = '.'; break;
  }
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static bool clockSet = false;
  if (!clockSet) {
    InstalledHooks().Clock = [] { return 46371.5; };  // 2026-12-15 noon: the century window is fixed
    clockSet = true;
  }
  FormatSettings = settingsFor(data[0]);
  const AnsiString text(reinterpret_cast<const char*>(data + 1), size - 1);
  TDateTime value = 0;
  if (!TryStrToDateTime(text, value)) return 0;
  const AnsiString key = DateTimeToStr(value);
  TDateTime again = 0;
  if (!TryStrToDateTime(key, again)) std::abort();
  if (DateTimeToStr(again) != key) std::abort();
  (void)TimeToStr(value);
  return 0;
}
