// What the form tests share: a folder of their own for every test, the six
// forms made as the program makes them, and message boxes answered and
// recorded instead of shown.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTest>
#include <memory>

#include "support/TempHome.h"
#include "ui/Forms.h"

struct ShownMessage {
  QString text;
  QString caption;
  int flags;
};

class FormsFixture : public QObject {
  Q_OBJECT
 protected:
  // Makes the temporary home; the forms are made by startForms.
  void setUpHome();
  void startForms();
  // Destroys the forms and the home.
  void tearDown();

  // The settings store holds these value lines when the forms are made.
  void writeSettings(const AnsiString& valueLines);
  AnsiString recordFile() const;
  AnsiString recordBytes() const;
  // The key text of a slot of a day of the fixed clock's year.
  static AnsiString keyOf(int year, int month, int day, int hour);

  std::unique_ptr<TempHome> home;
  QList<ShownMessage> shown;
  // Answers for the coming message boxes; IDOK when none is left.
  QList<int> answers;
};

TApplication& testApplication();

#define RESPITO_FORMS_TEST_MAIN(TestClass)            \
  int main(int argc, char** argv) {                   \
    TApplication application(argc, argv);             \
    application.setQuitOnLastWindowClosed(false);     \
    TestClass test;                                   \
    return QTest::qExec(&test, argc, argv);           \
  }
