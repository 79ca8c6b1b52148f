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

// The cast is unchecked: the test's main must have created a TApplication, not a plain
// QApplication.
TApplication& testApplication() { return *static_cast<TApplication*>(QCoreApplication::instance()); }

FormsFixture::FormsFixture() = default;
FormsFixture::~FormsFixture() = default;

void FormsFixture::setUpHome() {
  home.reset(new TempHome);
  shown.clear();
  answers.clear();
  // Replies are used up in the order queued; once none are left, each box gets IDOK, so no test
  // waits for a click.
  SetMessageBoxAnswerer([this](const QString& text, const QString& caption, int flags) {
    shown.append({text, caption, flags});
    return answers.isEmpty() ? IDOK : answers.takeFirst();
  });
  SetWebPageOpener([this](const QString& address) { shown.append({address, "browser", 0}); });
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
  // The lambda reads HoldBreaks at each call, so a changed setting counts at once. It keeps a bare
  // pointer into the session's settings and must not outlive the session.
  CurrentSession().Clock().SetPresentationWatch(std::make_unique<NobodyPresents>(),
                                                [setting] { return setting->HoldBreaks == 1; });
}

void FormsFixture::tearDown() {
  DestroyFormsAndSession(testApplication());
  SetMessageBoxAnswerer(nullptr);
  SetWebPageOpener(nullptr);
  home.reset();
  if (german_) {
    QCoreApplication::removeTranslator(german_.get());
    SetTranslator(nullptr);
  }
  german_.reset();
}

void FormsFixture::useGermanTexts() {
  german_ = std::make_unique<QTranslator>();
  // A failed QVERIFY leaves only this function; the calling test runs on.
  QVERIFY(german_->load(QLocale(QLocale::German, QLocale::Germany), "respito", "_", ":/i18n"));
  QVERIFY(QCoreApplication::installTranslator(german_.get()));
  // The core's texts too, as the program lets them through.
  SetTranslator([](const char* context, const char* text, int count) {
    return QCoreApplication::translate(context, text, nullptr, count).toStdString();
  });
}

// One line for each value present, in the order of names: a number as Delay=50, a text in quotes.
// Missing values are left out, and a missing key gives an empty string.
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
    // The type isn't asked for beforehand: a value that ReadInteger refuses by throwing is read as
    // text.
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

AnsiString FormsFixture::keyOf(int year, int month, int day, int hour) {
  return DateTimeToStr(EncodeDate(year, month, day) + EncodeTime(hour, 0, 0, 0));
}

TStringGrid* FormsFixture::grid() const { return Form1->StringGrid1; }

// In viewport coordinates, as the mouse events need them. The row comes first here, whereas the
// grid's Cell takes the column first.
QPoint FormsFixture::cellCentre(int row, int column) const {
  return grid()->visualItemRect(grid()->item(row, column)).center();
}

void FormsFixture::press(int row, int column) {
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
}

void FormsFixture::doubleClick(int row, int column) {
  const QPoint at = cellCentre(row, column);
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
  // Qt delivers a double click as press, release, double-click event, release; the click above
  // supplies the first two.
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
  // The editor is looked up again for each character, since the first key, sent to the grid, may
  // open the editor that must receive the rest.
  for (QChar c : text) QTest::keyClicks(editor() != nullptr ? static_cast<QWidget*>(editor()) : grid(), QString(c));
}
