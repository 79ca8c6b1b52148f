// What the form tests share: a folder of their own for every test, the six
// forms made as the program makes them, and message boxes answered and
// recorded instead of shown.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTest>
#include <memory>

#include "desktop/RunTime.h"
#include "desktop/Services.h"
#include "support/TempHome.h"

class QLineEdit;
class QTranslator;
class TStringGrid;

struct ShownMessage {
  QString text;
  QString caption;
  int flags;
};

class FormsFixture : public QObject {
  Q_OBJECT
 public:
  FormsFixture();
  ~FormsFixture() override;

 protected:
  // Makes the temporary home and installs services whose boxes and browser
  // are recorded in shown; the forms are made by startForms.
  void setUpHome();
  // The installed services, to change within the test: an empty
  // AnswerMessageBox shows the real boxes.
  Services& services();
  void startForms();
  // Destroys the forms and the home, and takes the German texts away.
  void tearDown();
  // The program's German texts, the core's among them, for the forms made
  // after it.
  void useGermanTexts();

  // The settings store holds these value lines when the forms are made.
  void writeSettings(const AnsiString& valueLines);
  // The values the settings key holds, one "name=value" line each, read the
  // same way from the registry and from its stand-in.
  static AnsiString storedSettings();
  // False where Qt has no fonts to measure with (its offscreen platform on
  // Windows draws every glyph as a box as wide as the font is high): there
  // no text fits where a real font's does, and what tests the fit waits for
  // a platform that has fonts.
  static bool fontsMeasureText();
  AnsiString recordFile() const;
  AnsiString recordBytes() const;
  // The entry that starts the program at login: a file on Linux, the Run
  // value on Windows.
  static bool autostartEntryExists();
  static void makeAutostartEntry();
  // What the system says of a path under a regular file, without the stop.
  static QString notAFolderReason();
  // The key text of a slot of a day of the fixed clock's year.
  static AnsiString keyOf(int year, int month, int day, int hour);

  // The day sheet's grid, driven as a user drives it.
  TStringGrid* grid() const;
  QPoint cellCentre(int row, int column = 1) const;
  void press(int row, int column = 1);
  // What a double-click sends: a press and release, then the second press as
  // a double-click, then its release.
  void doubleClick(int row, int column = 1);
  // The open in-place editor; closed ones linger until deleted later.
  QLineEdit* editor() const;
  // Types as a user does: the first key opens the in-place editor, the rest go to it.
  void type(const QString& text);

  std::unique_ptr<TempHome> home;
  QList<ShownMessage> shown;
  // Answers for the coming message boxes; IDOK when none is left.
  QList<int> answers;

 private:
  std::unique_ptr<QTranslator> german_;
  std::unique_ptr<ScopedServices> services_;
};

TApplication& testApplication();

// For what only a Linux desktop has (glibc's locales, signals, links, the
// settings file); the Windows means are tested beside them.
#ifdef _WIN32
#define RESPITO_LINUX_ONLY(why) QSKIP(why)
#else
#define RESPITO_LINUX_ONLY(why) \
  do {                          \
  } while (false)
#endif

#define RESPITO_FORMS_TEST_MAIN(TestClass)            \
  int main(int argc, char** argv) {                   \
    TApplication application(argc, argv);             \
    application.setQuitOnLastWindowClosed(false);     \
    TestClass test;                                   \
    return QTest::qExec(&test, argc, argv);           \
  }
