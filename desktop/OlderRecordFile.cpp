#include "desktop/OlderRecordFile.h"

#include "platform/FileStream.h"
#include "store/Cdaybook.h"

std::optional<OlderRecordFile> FindOlderRecordFile(const std::vector<OlderRecordFilePlaces>& candidates,
                                                   const AnsiString& ownRecordFile) {
  // Every place that exists is then another file than the own one.
  if (NameExists(ownRecordFile)) return std::nullopt;
  for (const OlderRecordFilePlaces& places : candidates) {
    for (const AnsiString& place : places) {
      if (place.empty() || !NameExists(place)) continue;
      int32_t memos = 0;
      try {
        memos = CDaybook(place).Count;
      } catch (const Exception&) {
        // A file that cannot be read is no memos to offer.
      }
      if (memos > 0) return OlderRecordFile{place, memos};
      // What the older program was shown is what it kept: an emptied copy
      // hides an older file beneath it.
      break;
    }
  }
  return std::nullopt;
}

void TakeOverRecordFile(const OlderRecordFile& older, const AnsiString& ownRecordFile) {
  AnsiString bytes;
  {
    TFileStream stream(older.fileName, fmOpenRead);
    FileIdentity identity;
    bytes = stream.ReadAll(identity);
  }
  WriteWholeFile(ownRecordFile, bytes);
}
