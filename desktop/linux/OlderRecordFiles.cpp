#include "desktop/OlderRecordFile.h"

// The older program ran on Windows alone: a Linux desktop has none of its
// files, and its record file is copied over by hand.
std::vector<OlderRecordFilePlaces> OlderRecordFileCandidates(const AnsiString&, const AnsiString&) { return {}; }
