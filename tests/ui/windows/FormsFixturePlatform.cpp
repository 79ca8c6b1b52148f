// The form tests' fixture on Windows: the settings and the start at login
// are values in the registry that the test stands in for.
#include "ui/FormsFixture.h"

#include "desktop/ListSeparator.h"
#include "platform/FormatSettings.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "platform/win32/RegistryKeys.h"

// The same value lines, written into the registry the test stands in for.
void FormsFixture::writeSettings(const AnsiString& valueLines) {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  // QFAIL marks the test as failed and returns from this function only; the caller runs on.
  if (!registry.OpenKey("\\Software\\Varnholt\\Daybook", true)) QFAIL("the settings key cannot be made");
  for (const QString& line : QString::fromStdString(valueLines).split('\n', Qt::SkipEmptyParts)) {
    // For "Name"=dword:0000001e the closing quote is at 5: the name is the 4 characters from 1,
    // the value starts at 7.
    const qsizetype equals = line.indexOf("\"=");
    const AnsiString name = line.mid(1, equals - 1).toStdString();
    const QString value = line.mid(equals + 2);
    // The digits after the prefix are hexadecimal, so 0000001e is written as 30. They are read
    // unsigned and then cast, so that ffffffff becomes -1 instead of failing to parse. Any other
    // value is taken as quoted text and loses its first and last character.
    if (value.startsWith("dword:"))
      registry.WriteInteger(name, static_cast<int32_t>(value.mid(6).toUInt(nullptr, 16)));
    else
      registry.WriteString(name, value.mid(1, value.size() - 2).toStdString());
  }
}

namespace {
const char* const RunKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";
}  // namespace

bool FormsFixture::autostartEntryExists() {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  // Opened without creating, so that asking leaves no key behind; a missing Run key means no
  // entry.
  return registry.OpenKey(RunKey, false) && registry.ValueExists("Daybook");
}

void FormsFixture::makeAutostartEntry() {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  if (!registry.OpenKey(RunKey, true)) QFAIL("the Run key cannot be made");
  registry.WriteString("Daybook", "C:\\Elsewhere\\respito.exe");
}

QString FormsFixture::notAFolderReason() { return "Path not found"; }

bool FormsFixture::OnLinux() { return false; }

// False tells the caller that no link was made.
bool FormsFixture::makeLink(const AnsiString&, const AnsiString&) { return false; }

bool FormsFixture::makeNamedPipe(const AnsiString&) { return false; }

void FormsFixture::quitOnSignalsAsTheProgramDoes() { QFAIL("the end of the session comes as no signal on Windows"); }

void FormsFixture::raiseSignal(const QString&) { QFAIL("the end of the session comes as no signal on Windows"); }

// The values the older program's installer and Setup left under
// HKEY_LOCAL_MACHINE, which the test redirects to a key of its own.
void FormsFixture::putTheOlderProgramsSettings(const AnsiString& regFile) {
  const AnsiString lines = ReadFileBytes(regFile);
  long error = 0;
  void* key = RegistryKeys::Open(RegistryKeys::Root::LocalMachine, "Software\\Varnholt\\Daybook", true, true,
                                 RegistryKeys::View::Native, error);
  // Returns on failure, before the loop can use a null key.
  QVERIFY(key != nullptr);
  for (QString line : QString::fromStdString(lines).split('\n', Qt::SkipEmptyParts)) {
    // Takes off the carriage return of a Windows line end, which would otherwise count as the last
    // character of a text value and leave its closing quote in.
    line = line.trimmed();
    const qsizetype equals = line.indexOf("\"=");
    // Passes over the header, key lines in brackets and whatever else is no named value. What
    // remains goes into the one key opened above, whichever key line it stood under.
    if (!line.startsWith('"') || equals < 0) continue;
    const AnsiString name = line.mid(1, equals - 1).toStdString();
    const QString value = line.mid(equals + 2);
    // In text, a doubled backslash stands for one, as registry exports write it: C:\\Data is
    // stored as C:\Data.
    if (value.startsWith("dword:"))
      RegistryKeys::SetDword(key, name, value.mid(6).toUInt(nullptr, 16));
    else
      RegistryKeys::SetString(key, name, value.mid(1, value.size() - 2).replace("\\\\", "\\").toStdString());
  }
  RegistryKeys::Close(key);
}

AnsiString FormsFixture::programFolderThatKeepsNoRecordFile() {
  // A per-user installation's folder never keeps the record file.
  const AnsiString folder = CacheHome() + "\\Programs\\Respito\\";
  if (!MakeFolders(folder)) return AnsiString();
  // The executable's name moves along, so that code asking where the program lies gets this
  // folder. An empty result above means the folder could not be made and the name is unchanged.
  SetExeName(folder + "respito.exe");
  return folder;
}

// Both arrays stay as the caller passed them; false says there are no marks to look for.
bool FormsFixture::versionBlockMarks(QByteArray&, QByteArray&) { return false; }

// Switches nothing: the separator is asked for by region name, "de-DE" for "de_DE". Exporting is
// true only where RESPITO_USER_LOCALE already names that region, in the form with the hyphen.
FormsFixture::UnderRegion::UnderRegion(const QString& region) {
  const QString name = QString(region).replace('_', '-');
  separator = QByteArray::fromStdString(ListSeparatorOf(name.toUtf8().constData()));
  exporting = name == qEnvironmentVariable("RESPITO_USER_LOCALE");
}

// The constructor changed no environment variable, so there is nothing to put back.
FormsFixture::UnderRegion::~UnderRegion() = default;

// Only the first five characters count, so the locale must begin with a two-letter language and a
// two-letter region. The global FormatSettings keeps the new formats after the call.
bool FormsFixture::useFormatsOf(const QString& locale) {
  // "en-US" for "en_US.UTF-8".
  FormatSettings = FormatSettingsFromLocale(locale.left(5).replace('_', '-').toStdString().c_str());
  return true;
}
