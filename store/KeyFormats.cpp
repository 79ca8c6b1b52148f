#include "store/KeyFormats.h"

#include <algorithm>
#include <cmath>

#include "platform/Translate.h"

namespace {

TFormatSettings format(const char* date, char dateSeparator, const char* time, char timeSeparator, const char* am,
                       const char* pm) {
  TFormatSettings settings;
  settings.ShortDateFormat = date;
  settings.DateSeparator = dateSeparator;
  settings.LongTimeFormat = time;
  settings.TimeSeparator = timeSeparator;
  settings.TimeAMString = am;
  settings.TimePMString = pm;
  return settings;
}

// Whether the key is written byte for byte as the format writes its instant.
bool writesAsIs(std::string_view key, TDateTime instant, const TFormatSettings& settings) {
  return DateTimeToStr(instant, settings) == key;
}

}  // namespace

const std::vector<KnownKeyFormat>& KnownKeyFormats() {
  // What glibc's locales and Windows' regional settings give, as the
  // platform layer translates them ('/' and ':' stand for the separators);
  // formats that read and write alike are listed once.
  static const std::vector<KnownKeyFormat> formats = {
      {"en_US", format("mm/dd/yyyy", '/', "hh:mm:ss AMPM", ':', "AM", "PM")},
      {"en-US (Windows)", format("m/d/yyyy", '/', "h:mm:ss AMPM", ':', "AM", "PM")},
      {"en_GB", format("dd/mm/yy", '/', "hh:mm:ss", ':', "am", "pm")},
      {"en-GB (Windows), fr_FR", format("dd/mm/yyyy", '/', "hh:mm:ss", ':', "AM", "PM")},
      {"de_DE, nb-NO (Windows)", format("dd/mm/yyyy", '.', "hh:mm:ss", ':', "am", "pm")},
      {"fi_FI", format("dd/mm/yyyy", '.', "hh:mm:ss", '.', "am", "pm")},
      {"fi-FI (Windows)", format("d/m/yyyy", '.', "h:mm:ss", '.', "am", "pm")},
      {"ISO 8601", format("yyyy/mm/dd", '-', "hh:mm:ss", ':', "am", "pm")},
      {"C", format("mm/dd/yy", '/', "hh:mm:ss", ':', "AM", "PM")},
      {"the run time's defaults, nb_NO", format("m/d/yy", '/', "h:mm:ss AMPM", ':', "am", "pm")},
  };
  return formats;
}

TFormatSettings ChooseKeyFormat(const std::vector<std::string_view>& keys, const TFormatSettings& current) {
  std::vector<const TFormatSettings*> candidates{&current};
  for (const KnownKeyFormat& known : KnownKeyFormats())
    if (!SameFormats(known.format, current)) candidates.push_back(&known.format);

  struct Score {
    std::size_t read = 0;
    std::size_t asIs = 0;
    std::vector<TDateTime> instants;  // NaN where a key does not read
  };
  std::vector<Score> scores(candidates.size());
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    Score& score = scores[c];
    score.instants.reserve(keys.size());
    for (std::string_view key : keys) {
      TDateTime instant = 0;
      if (!TryStrToDateTime(AnsiString(key), instant, *candidates[c])) {
        score.instants.push_back(std::nan(""));
        continue;
      }
      score.instants.push_back(instant);
      ++score.read;
      if (writesAsIs(key, instant, *candidates[c])) ++score.asIs;
    }
  }
  std::size_t most = 0;
  for (const Score& score : scores) most = std::max(most, score.read);
  if (most == 0) return current;

  // Ties: a key that reads alike under two formats is the same memo under
  // either, and the user's own reading of an ambiguous date wins. Of the
  // formats that agree with it, the one that writes the keys as they stand
  // gives new memos keys like the file's others.
  const auto readsAsCurrent = [&scores](const Score& score) {
    for (std::size_t k = 0; k < score.instants.size(); ++k) {
      const TDateTime one = scores[0].instants[k], other = score.instants[k];
      if (std::isnan(one) != std::isnan(other) || (!std::isnan(one) && one != other)) return false;
    }
    return true;
  };
  const bool currentReadsMost = scores[0].read == most;
  std::size_t chosen = candidates.size();
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    if (scores[c].read != most) continue;
    if (currentReadsMost && c > 0 && !readsAsCurrent(scores[c])) continue;
    if (chosen == candidates.size() || scores[c].asIs > scores[chosen].asIs) chosen = c;
  }
  return *candidates[chosen];
}

ForeignKey PlaceForeignKey(std::string_view key, TDateTime& instant) {
  const AnsiString text(key);
  bool read = false;
  for (const KnownKeyFormat& known : KnownKeyFormats()) {
    TDateTime reading = 0;
    if (!TryStrToDateTime(text, reading, known.format)) continue;
    if (read && reading != instant) return ForeignKey::Ambiguous;
    instant = reading;
    read = true;
  }
  return read ? ForeignKey::Placed : ForeignKey::Unreadable;
}

AnsiString ReadingsOf(std::string_view key) {
  const AnsiString text(key);
  std::vector<AnsiString> orders;
  for (const KnownKeyFormat& known : KnownKeyFormats()) {
    TDateTime reading = 0;
    if (!TryStrToDateTime(text, reading, known.format)) continue;
    const AnsiString separator(1, known.format.DateSeparator);
    const char order = DateOrderOf(known.format);
    const AnsiString described = order == 'd'   ? "dd" + separator + "mm" + separator + "yyyy"
                                 : order == 'y' ? "yyyy" + separator + "mm" + separator + "dd"
                                                : "mm" + separator + "dd" + separator + "yyyy";
    if (std::find(orders.begin(), orders.end(), described) == orders.end()) orders.push_back(described);
  }
  AnsiString readings;
  const AnsiString either = Translate("KeyFormats", " or ");
  for (std::size_t n = 0; n < orders.size(); ++n)
    readings += (n == 0 ? AnsiString() : n + 1 == orders.size() ? either : AnsiString(", ")) + orders[n];
  return readings;
}
