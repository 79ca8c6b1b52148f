#include "FormsFixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTranslator>

#include "desktop/BreakClock.h"
#include "desktop/PresentationWatch.h"
#include "desktop/Session.h"
#include "platform/Application.h"
#include "platform/Registry.h"
#include "platform/Translate.h"
#include "settings/Csetting.h"
#include "ui/MainForm.h"
#include "ui/TStringGrid.h"
#include "ui/Startup.h"

Services& FormsFixture::services() { return services_->Installed(); }

TApplication& testApplication() { return *static_cast<TApplication*>(QCoreApplication::instance()); }

FormsFixture::FormsFixture() = default;
FormsFixture::~FormsFixture() = default;

void FormsFixture::setUpHome() {
  home.reset(new TempHome);
  shown.clear();
  answers.clear();
  Services fakes = PlatformServices();
  fakes.AnswerMessageBox = [this](const QString& text, const QString& caption, int flags) {
    shown.append({text, caption, flags});
    return answers.isEmpty() ? IDOK : answers.takeFirst();
  };
  fakes.OpenWebPage = [this](const QString& address, std::function<void()>) { shown.append({address, "browser", 0}); };
  services_ = std::make_unique<ScopedServices>(std::move(fakes));
}

namespace {
// What the tester's own desktop shows must not hold a test's notice.
class NobodyPresents : public PresentationWatch {
 public:
  Presenting State() override { return Presenting::No; }
};
}  // namespace

void FormsFixture::startForms() {
  CreateForms(testApplication());
  const CSetting* setting = &CurrentSession().Settings();
  CurrentSession().Clock().SetPresentationWatch(std::make_unique<NobodyPresents>(),
                                                [setting] { return setting->HoldBreaks == 1; });
}

void FormsFixture::tearDown() {
  DestroyFormsAndSession(testApplication());
  services_.reset();
  home.reset();
  if (german_) QCoreApplication::removeTranslator(german_.get());
  german_.reset();
}

void FormsFixture::useGermanTexts() {
  german_ = std::make_unique<QTranslator>();
  QVERIFY(german_->load(QLocale(QLocale::German, QLocale::Germany), "respito", "_", ":/i18n"));
  QVERIFY(QCoreApplication::installTranslator(german_.get()));
  // The core's texts too, as the program lets them through; the home's
  // hooks take the translator away with the home.
  InstalledHooks().Translates = [](const char* context, const char* text, int count) {
    return QCoreApplication::translate(context, text, nullptr, count).toStdString();
  };
}

#ifdef _WIN32
// The same value lines, written into the registry the test stands in for.
void FormsFixture::writeSettings(const AnsiString& valueLines) {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  if (!registry.OpenKey("\\Software\\Varnholt\\Daybook", true)) QFAIL("the settings key cannot be made");
  for (const QString& line : QString::fromStdString(valueLines).split('\n', Qt::SkipEmptyParts)) {
    const qsizetype equals = line.indexOf("\"=");
    const AnsiString name = line.mid(1, equals - 1).toStdString();
    const QString value = line.mid(equals + 2);
    if (value.startsWith("dword:"))
      registry.WriteInteger(name, static_cast<int32_t>(value.mid(6).toUInt(nullptr, 16)));
    else
      registry.WriteString(name, value.mid(1, value.size() - 2).toStdString());
  }
}
#else
void FormsFixture::writeSettings(const AnsiString& valueLines) {
  MakeFolders(ConfigHome() + "/respito");
  WriteFileBytes(TRegistry::StoreFileName(),
                 "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Varnholt\\Daybook]\n" + valueLines);
}
#endif

AnsiString FormsFixture::storedSettings() {
  static const char* const names[] = {"Delay",      "AutoRun", "IdleReset", "HoldBreaks",  "HourMemos",
                                      "WorkFrom",   "WorkTo",  "WorkDays",  "WorkOnly", "PauseUntil",
                                      "CurDIR",     "DaybookFile", "LogFile", "KeyFormat",  "KeyFormatFile", "KeysNotShown"};
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  if (!registry.OpenKey("\\Software\\Varnholt\\Daybook", false)) return AnsiString();
  AnsiString values;
  for (const char* name : names) {
    if (!registry.ValueExists(name)) continue;
    try {
      values += AnsiString(name) + "=" + std::to_string(registry.ReadInteger(name)) + "\n";
    } catch (const ERegistryException&) {
      values += AnsiString(name) + "=\"" + registry.ReadString(name) + "\"\n";
    }
  }
  registry.CloseKey();
  return values;
}

bool FormsFixture::fontsMeasureText() { return !QFontDatabase::families().isEmpty(); }

AnsiString FormsFixture::recordFile() const { return home->appDir + "record.txt"; }

AnsiString FormsFixture::recordBytes() const { return ReadFileBytes(recordFile()); }

#ifdef _WIN32
namespace {
const char* const RunKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";
}  // namespace

bool FormsFixture::autostartEntryExists() {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  return registry.OpenKey(RunKey, false) && registry.ValueExists("Daybook");
}

void FormsFixture::makeAutostartEntry() {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  if (!registry.OpenKey(RunKey, true)) QFAIL("the Run key cannot be made");
  registry.WriteString("Daybook", "C:\\Elsewhere\\respito.exe");
}
#else
bool FormsFixture::autostartEntryExists() { return FileExists(TRegistry::AutostartFolder() + "/Daybook.desktop"); }

void FormsFixture::makeAutostartEntry() {
  MakeFolders(TRegistry::AutostartFolder());
  WriteFileBytes(TRegistry::AutostartFolder() + "/Daybook.desktop",
                 "[Desktop Entry]\nType=Application\nName=Respito\nExec=respito\n");
}
#endif

QString FormsFixture::notAFolderReason() {
#ifdef _WIN32
  return "Path not found";
#else
  return "Not a directory";
#endif
}

AnsiString FormsFixture::keyOf(int year, int month, int day, int hour) {
  return DateTimeToStr(EncodeDate(year, month, day) + EncodeTime(hour, 0, 0, 0));
}

TStringGrid* FormsFixture::grid() const { return Form1->StringGrid1; }

QPoint FormsFixture::cellCentre(int row, int column) const {
  return grid()->visualItemRect(grid()->item(row, column)).center();
}

void FormsFixture::press(int row, int column) {
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
}

void FormsFixture::doubleClick(int row, int column) {
  const QPoint at = cellCentre(row, column);
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
  QMouseEvent second(QEvent::MouseButtonDblClick, at, grid()->viewport()->mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid()->viewport(), &second);
  QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, at);
}

QLineEdit* FormsFixture::editor() const {
  for (QLineEdit* line : grid()->findChildren<QLineEdit*>())
    if (line->isVisible()) return line;
  return nullptr;
}

void FormsFixture::type(const QString& text) {
  for (QChar c : text) QTest::keyClicks(editor() != nullptr ? static_cast<QWidget*>(editor()) : grid(), QString(c));
}
