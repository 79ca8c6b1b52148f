// The form tests' fixture on Linux: the settings are the store file's
// lines, the start at login a desktop entry in the autostart folder.
#include "ui/FormsFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "desktop/ListSeparator.h"
#include "platform/Application.h"
#include "platform/FormatSettings.h"
#include "platform/Registry.h"
#include "platform/VersionInfo.h"
#include "ui/Startup.h"

// The header and the key line are put in front here, so valueLines carries only value lines such
// as "Name"=dword:0000001e, the form that the Windows fixture parses.
void FormsFixture::writeSettings(const AnsiString& valueLines) {
  MakeFolders(ConfigHome() + "/respito");
  WriteFileBytes(TRegistry::StoreFileName(),
                 "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Varnholt\\Daybook]\n" + valueLines);
}

bool FormsFixture::autostartEntryExists() { return FileExists(TRegistry::AutostartFolder() + "/Daybook.desktop"); }

void FormsFixture::makeAutostartEntry() {
  MakeFolders(TRegistry::AutostartFolder());
  WriteFileBytes(TRegistry::AutostartFolder() + "/Daybook.desktop",
                 "[Desktop Entry]\nType=Application\nName=Respito\nExec=respito\n");
}

QString FormsFixture::notAFolderReason() { return "Not a directory"; }

bool FormsFixture::OnLinux() { return true; }

bool FormsFixture::makeLink(const AnsiString& target, const AnsiString& link) {
  return ::symlink(target.c_str(), link.c_str()) == 0;
}

bool FormsFixture::makeNamedPipe(const AnsiString& name) { return ::mkfifo(name.c_str(), 0600) == 0; }

namespace {
// Any name but SIGHUP and SIGINT, a misspelt one too, gives SIGTERM.
int signalNamed(const QString& name) { return name == "SIGHUP" ? SIGHUP : name == "SIGINT" ? SIGINT : SIGTERM; }
}  // namespace

void FormsFixture::quitOnSignalsAsTheProgramDoes() {
  // An ignored signal stays ignored across exec, so a test run started under nohup has SIGHUP at
  // SIG_IGN. Such signals go back to their default before QuitOnSignals runs; any other handler is
  // left alone.
  for (int each : {SIGTERM, SIGHUP, SIGINT}) {
    struct sigaction before {};
    if (::sigaction(each, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) ::signal(each, SIG_DFL);
  }
  QuitOnSignals();
}

void FormsFixture::raiseSignal(const QString& name) { ::raise(signalNamed(name)); }

void FormsFixture::putTheOlderProgramsSettings(const AnsiString&) {
  QFAIL("the older program's settings are in Windows' registry");
}

// Opening the folder to writing by everyone sets the case up; an empty string tells the caller
// that the mode could not be changed.
AnsiString FormsFixture::programFolderThatKeepsNoRecordFile() {
  return ::chmod(home->appDir.c_str(), 0777) == 0 ? home->appDir : AnsiString();
}

bool FormsFixture::versionBlockMarks(QByteArray& start, QByteArray& end) {
  start = QByteArray::fromStdString(VersionBlockStart());
  end = QByteArray::fromStdString(VersionBlockEnd());
  return true;
}

FormsFixture::UnderRegion::UnderRegion(const QString& region)
    : locationBefore_(qgetenv("LOCPATH")), localeBefore_(qgetenv("LC_ALL")) {
  const QString locale = region + ".UTF-8";
  struct stat info {};
  // Without the region's compiled locale the environment stays untouched and exporting is not set:
  // "de_DE" needs the folder de_DE.UTF-8.
  if (::stat((AnsiString(RESPITO_LOCALE_DIR) + "/" + locale.toStdString()).c_str(), &info) != 0) return;
  // ListSeparatorOf is given no region below, so both variables must be in place before it is
  // called.
  qputenv("LOCPATH", RESPITO_LOCALE_DIR);
  qputenv("LC_ALL", locale.toUtf8());
  exporting = true;
  separator = QByteArray::fromStdString(ListSeparatorOf());
}

FormsFixture::UnderRegion::~UnderRegion() {
  // An empty saved value stands for a variable that was not set, so it is removed again rather
  // than left behind as an empty one.
  for (const auto& [name, value] : {std::pair{"LOCPATH", locationBefore_}, std::pair{"LC_ALL", localeBefore_}}) {
    if (value.isEmpty())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
}

// Takes the whole locale name, "en_US.UTF-8", where UnderRegion takes "en_US" and adds the rest.
// On false FormatSettings is unchanged.
bool FormsFixture::useFormatsOf(const QString& locale) {
  const AnsiString localeFolder = AnsiString(RESPITO_LOCALE_DIR) + "/" + locale.toStdString();
  struct stat info {};
  if (::stat(localeFolder.c_str(), &info) != 0) return false;
  // The C library looks in LOCPATH when it loads a locale, so this comes before the formats are
  // read.
  qputenv("LOCPATH", RESPITO_LOCALE_DIR);
  FormatSettings = FormatSettingsFromLocale(locale.toStdString().c_str());
  qunsetenv("LOCPATH");
  return true;
}
