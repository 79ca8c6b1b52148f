/*
 * Sets up the program's texts and formats, then pairs the record file's path with its guard;
 * clearing save leftovers is a separate step, since it is right only for the copy holding the
 * lock.
 */
#include "desktop/Start.h"

#include "desktop/Services.h"
#include "desktop/Translations.h"
#include "platform/Application.h"
#include "platform/FileStream.h"
#include "platform/FormatSettings.h"

void StartRunTime(QCoreApplication& application) {
  InstallTranslations(application);
  FormatSettings = FormatSettingsFromLocale();
  ApplicationTitle = "Respito";
}

GuardedRecordFile GuardTheRecordFile(SingleInstance::Role role) {
  GuardedRecordFile guarded;
  guarded.recordFile = RecordFileIn(DataFolder());
  guarded.guard = InstalledServices().MakeGuard(guarded.recordFile, role);
  return guarded;
}

void ClaimTheRecordFile(const AnsiString& recordFile) { RemoveSaveLeftovers(recordFile); }
