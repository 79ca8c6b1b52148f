#include "desktop/OlderRecordFile.h"

// The older program's places are the Windows desktop's.
std::vector<OlderRecordFilePlaces> OlderRecordFileCandidates(const AnsiString&, const AnsiString&) { return {}; }
