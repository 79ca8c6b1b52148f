// What the form tests share: a folder of their own for every test, the six
// forms made as the program makes them, and message boxes answered and
// recorded instead of shown.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTest>
#include <memory>

#include "desktop/RunTime.h"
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
  // Makes the temporary home; the forms are made by startForms.
  void setUpHome();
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
  // Whether the tests run on Linux, where what only a Linux desktop has is
  // tested.
  static bool OnLinux();
  // A symbolic link; false where making one takes an administrator (Windows).
  static bool makeLink(const AnsiString& target, const AnsiString& link);
  // The format settings of a locale such as "en_US.UTF-8": glibc's, from the
  // locale the build made (false when it made none), or Windows' own
  // regional formats of the same place ("en-US").
  static bool useFormatsOf(const QString& locale);
  // A named pipe in a folder; false where there is none (Windows).
  static bool makeNamedPipe(const AnsiString& name);
  // Linux alone, where the end of the session comes as a signal: the
  // program's handlers of SIGTERM, SIGHUP and SIGINT, as its start installs
  // them, none left ignored by a test run in the background; and the signal
  // of that name raised in this process.
  static void quitOnSignalsAsTheProgramDoes();
  static void raiseSignal(const QString& name);
  // Windows alone: the older program's settings from a .reg file of its
  // values, as its installer and Setup left them under HKEY_LOCAL_MACHINE,
  // which the test redirects to a key of its own.
  static void putTheOlderProgramsSettings(const AnsiString& regFile);
  // A program folder that may not keep the record file, with its
  // separator: a per-user installation's on Windows, where the program is
  // then taken to live, and on Linux its own folder made writable by all.
  // Empty when it cannot be made so.
  AnsiString programFolderThatKeepsNoRecordFile();
  // The marks around the version block that the program reads from its own
  // file; false where it reads the version resource (Windows).
  static bool versionBlockMarks(QByteArray& start, QByteArray& end);
  // The region, such as "de_DE", that the program exports under while this
  // lives. On Linux it is the locale of it that the build made, put in
  // LC_ALL and taken back afterwards; Windows gives a process its user's
  // region alone, so there it is the region only when the run gave the
  // user that one. separator is the list separator the system gives the
  // region.
  class UnderRegion {
   public:
    explicit UnderRegion(const QString& region);
    ~UnderRegion();
    UnderRegion(const UnderRegion&) = delete;
    UnderRegion& operator=(const UnderRegion&) = delete;
    bool exporting = false;
    QByteArray separator;

   private:
    QByteArray locationBefore_, localeBefore_;
  };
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
};

TApplication& testApplication();

// For what only a Linux desktop has (glibc's locales, signals, links, the
// settings file); the Windows means are tested beside them.
#define RESPITO_LINUX_ONLY(why)               \
  do {                                        \
    if (!FormsFixture::OnLinux()) QSKIP(why); \
  } while (false)

#define RESPITO_FORMS_TEST_MAIN(TestClass)            \
  int main(int argc, char** argv) {                   \
    TApplication application(argc, argv);             \
    application.setQuitOnLastWindowClosed(false);     \
    TestClass test;                                   \
    return QTest::qExec(&test, argc, argv);           \
  }
