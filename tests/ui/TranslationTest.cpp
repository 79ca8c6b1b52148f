#include <QAction>
#include <QDateEdit>
#include <QSystemTrayIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTranslator>
#include <QTextBrowser>

#include "FormsFixture.h"
#include "desktop/Translations.h"
#include "platform/FileStream.h"
#include "platform/Translate.h"
#include "ui/MainForm.h"
#include "ui/Startup.h"
#include "ui/fAboutForm.h"
#include "ui/fBreakForm.h"
#include "ui/fHelpForm.h"
#include "ui/fOutputForm.h"
#include "ui/fSettingForm.h"

// The interface in German. Every test starts without the translations an
// earlier one installed.
class TranslationTest : public FormsFixture {
  Q_OBJECT

  static void removeTranslations() {
    for (QTranslator* translator : testApplication().findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }

  // The menus in the user's display language, where the run says which it
  // gave the user: Wine takes it from the locale it starts under. Linux has
  // none but the variables, and without them, English.
  static QString displayLanguageMenuTitles() {
    if (OnLinux()) return "&File|&Help";
    const QString given = qEnvironmentVariable("RESPITO_USER_LOCALE");
    if (given.isEmpty()) return QString();
    return QLocale(given).language() == QLocale::German ? "&Datei|&Hilfe" : "&File|&Help";
  }

  static void setLanguage(const char* lcAll, const char* lcMessages, const char* lang,
                          const char* language = nullptr) {
    // A null pointer removes the variable, while an empty string would leave it set but empty. All
    // four are written on each call, so nothing remains from an earlier case or from the shell
    // that started the test.
    const auto put = [](const char* name, const char* value) {
      if (value == nullptr)
        qunsetenv(name);
      else
        qputenv(name, value);
    };
    put("LC_ALL", lcAll);
    put("LC_MESSAGES", lcMessages);
    put("LANG", lang);
    put("LANGUAGE", language);
  }

  static QString menuTitles() {
    QStringList titles;
    for (QAction* menu : Form1->menuBar()->actions()) titles << menu->text();
    return titles.join('|');
  }

  // The Setup dialog refuses an interval of 0 with a message.
  QString refusedIntervalMessage() {
    SettingForm->show();
    // Fills the line edit inside the field, so the 0 reaches the form as text and not through a
    // value setter.
    SettingForm->Delay->findChild<QLineEdit*>()->setText("0");
    SettingForm->Button1Click();
    SettingForm->hide();
    // The list may be empty, and last() must not be called then; the null string makes the
    // caller's comparison fail instead.
    return shown.isEmpty() ? QString() : shown.last().text;
  }

 private slots:
  void init() {
    removeTranslations();
    setUpHome();
  }
  void cleanup() { tearDown(); }

  void theLanguageComesFromLcAllThenLcMessagesThenLang_data() {
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language");
    QTest::newRow("LC_ALL wins") << "de_DE.UTF-8" << "en_US.UTF-8" << "en_GB.UTF-8" << "de_DE.UTF-8";
    QTest::newRow("then LC_MESSAGES") << "" << "de_AT.UTF-8" << "en_US.UTF-8" << "de_AT.UTF-8";
    QTest::newRow("then LANG") << "" << "" << "de_CH.UTF-8" << "de_CH.UTF-8";
    QTest::newRow("none") << "" << "" << "" << "C";
  }
  void theLanguageComesFromLcAllThenLcMessagesThenLang() {
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(QString, language);
    // The copy is needed because the byte array from toUtf8 dies at the end of the expression. An
    // empty column becomes a null pointer, so setLanguage removes that variable; free accepts the
    // null later.
    const auto value = [](const QString& text) { return text.isEmpty() ? nullptr : strdup(text.toUtf8().constData()); };
    char* values[] = {value(lcAll), value(lcMessages), value(lang)};
    setLanguage(values[0], values[1], values[2]);
    QCOMPARE(InterfaceLanguage(), language);
    for (char* text : values) free(text);
  }

  // LANGUAGE lists the languages wanted, best first; English among them wins
  // over those after it, and in the C locale the list counts for nothing.
  void englishFirstOrACLocaleLoadsNoTranslation_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArray>("lang");
    QTest::newRow("English listed first") << QByteArray("en_GB:de") << QByteArray("de_DE.UTF-8");
    QTest::newRow("the C locale") << QByteArray("de") << QByteArray("C");
    // On Windows no locale at all is the display language's (below).
    if (OnLinux()) QTest::newRow("no locale at all") << QByteArray("de") << QByteArray();
  }
  void englishFirstOrACLocaleLoadsNoTranslation() {
    QFETCH(QByteArray, language);
    QFETCH(QByteArray, lang);
    setLanguage(nullptr, nullptr, lang.isEmpty() ? nullptr : lang.constData(), language.constData());
    QCOMPARE(TranslationLocale().language(), QLocale::English);
    InstallTranslations(testApplication());
    startForms();
    QCOMPARE(menuTitles(), QString("&File|&Help"));
  }

  void anEnglishLocaleKeepsTheEnglishTexts() {
    setLanguage(nullptr, "en_GB.UTF-8", "de_DE.UTF-8");
    InstallTranslations(testApplication());
    startForms();
    QCOMPARE(menuTitles(), QString("&File|&Help"));
    QCOMPARE(refusedIntervalMessage(), QString("Please set the interval of break correctly"));
    QCOMPARE(QString::fromStdString(Translate("TFileStream", "Cannot create file %1")), QString("Cannot create file %1"));
    // Even without a translation the count is worked in: with 1, %n becomes 1 and memo(s) becomes
    // memo, while %1 and %2 stay as they are.
    QCOMPARE(QString::fromStdString(Translate("CDaybook", "%1 holds %n memo(s) under another date format (such as "
                                                          "'%2'), which cannot be shown.",
                                              nullptr, 1)),
             QString("%1 holds 1 memo under another date format (such as '%2'), which cannot be shown."));
    THelpForm help;
    QCOMPARE(help.Manual->source(), QUrl("qrc:/manual/index.html"));
    QVERIFY(help.Manual->toPlainText().contains("The day sheet"));
  }

  // The first listed language that has a translation is the interface's.
  void theFirstLanguageOfLanguageWithATranslationWins() {
    // French is passed over as having no translation, de_AT is met by the German one, and en comes
    // too late to win. LANG must name a locale other than C, or the list would be ignored.
    setLanguage(nullptr, nullptr, "en_US.UTF-8", "fr:de_AT:en");
    QCOMPARE(TranslationLocale().language(), QLocale::German);
    InstallTranslations(testApplication());
    startForms();
    QCOMPARE(menuTitles(), QString("&Datei|&Hilfe"));
  }

  void aGermanLocaleShowsTheGermanInterface() {
    setLanguage(nullptr, nullptr, "de_DE.UTF-8");
    InstallTranslations(testApplication());
    startForms();
    QCOMPARE(menuTitles(), QString("&Datei|&Hilfe"));
    QCOMPARE(Form1->PauseBreak1->text(), QString("&Pausieren"));
    QCOMPARE(SettingForm->windowTitle(), QString("Einstellungen"));
    QCOMPARE(refusedIntervalMessage(), QString("Bitte stellen Sie das Pausenintervall richtig ein"));
    // One ellipsis, the same words for postponing on the notice and in the
    // menu, the About box's own title.
    QCOMPARE(Form1->Find1->text(), QString("Notizen &suchen \u2026"));
    QCOMPARE(Form1->BreakStatistics1->text(), QString("Pausenstatis&tik \u2026"));
    QCOMPARE(Form1->findChild<QAction*>("Postpone5Minutes1")->text(), QString("5 Minuten später"));
    QCOMPARE(BreakForm->Later5->text(), QString("5 Minuten später"));
    QCOMPARE(AboutBox->windowTitle(), QString("Über Respito"));
    Form1->ShowTimeLeft();
    QVERIFY2(Form1->TrayIcon1->toolTip().startsWith("Respito: "), qPrintable(Form1->TrayIcon1->toolTip()));
    // The core's messages, and Qt's own standard buttons.
    QCOMPARE(QString::fromStdString(FillIn(Translate("TFileStream", "Cannot create file %1"), {"/tmp/x"})),
             QString("Die Datei /tmp/x kann nicht erstellt werden"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString("&Ja"));
    // Counted texts take the German form of their number.
    const char* const otherFormat =
        "%1 holds %n memo(s) under another date format (such as '%2'), which cannot be shown.";
    QCOMPARE(QString::fromStdString(Translate("CDaybook", otherFormat, nullptr, 1)),
             QString("%1 enthält 1 Notiz unter einem anderen Datumsformat (etwa '%2'), die nicht angezeigt werden kann."));
    QCOMPARE(QString::fromStdString(Translate("CDaybook", otherFormat, nullptr, 3)),
             QString("%1 enthält 3 Notizen unter einem anderen Datumsformat (etwa '%2'), die nicht angezeigt werden können."));
    // The manual in German, in its German window.
    THelpForm help;
    QCOMPARE(help.windowTitle(), QString("Respito-Hilfe"));
    QVERIFY(help.Manual->toPlainText().contains("Das Tagesblatt"));
    // The countdown's words, as a screen reader says them: whole minutes of
    // the 30 just begun.
    const QString spoken = Form1->StatusPanel0->accessibleName();
    QVERIFY2(QRegularExpression("^Nächste Pause in (29|30) Minuten$").match(spoken).hasMatch(), qPrintable(spoken));
  }

  // Windows sets none of the variables: where none names a locale, the
  // user's display languages decide; where one does, it wins, as on Linux.
  void withoutTheVariablesTheDisplayLanguageDecides_data() {
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcMessages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("titles");
    const QString display = displayLanguageMenuTitles();
    QTest::newRow("no variable") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << display;
    QTest::newRow("LANGUAGE alone, no locale") << QByteArray() << QByteArray() << QByteArray() << QByteArray("de:en")
                                               << display;
    QTest::newRow("LANG in English") << QByteArray() << QByteArray() << QByteArray("en_US.UTF-8") << QByteArray()
                                     << "&File|&Help";
    QTest::newRow("LC_ALL in English") << QByteArray("en_GB.UTF-8") << QByteArray() << QByteArray() << QByteArray()
                                       << "&File|&Help";
    QTest::newRow("LC_MESSAGES in German") << QByteArray() << QByteArray("de_DE.UTF-8") << QByteArray()
                                           << QByteArray() << "&Datei|&Hilfe";
  }
  void withoutTheVariablesTheDisplayLanguageDecides() {
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcMessages);
    QFETCH(QByteArray, lang);
    QFETCH(QByteArray, language);
    QFETCH(QString, titles);
    if (titles.isEmpty()) QSKIP("RESPITO_USER_LOCALE does not say which display language Wine gave the user");
    const auto value = [](const QByteArray& text) { return text.isEmpty() ? nullptr : text.constData(); };
    setLanguage(value(lcAll), value(lcMessages), value(lang), value(language));
    InstallTranslations(testApplication());
    startForms();
    QCOMPARE(menuTitles(), titles);
  }

  // Output Options in German: "Dateiname:" keeps its distance from the
  // field, and the pickers show the year in four digits as the English ones do.
  void germanOutputOptionsShowWholeYearsAndRoomForTheCaption() {
    setLanguage(nullptr, nullptr, "de_DE.UTF-8");
    InstallTranslations(testApplication());
    // A default-constructed QLocale is a copy of the current default, kept here to be put back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    startForms();
    // Put back right after the forms are built and ahead of the first comparison, because a
    // failing QCOMPARE leaves the function and would carry the German default into later cases.
    QLocale::setDefault(before);
    // The short German date format has a two-digit year, which would give 15.12.26.
    QCOMPARE(OutputForm->DateTimePicker1->text(), QString("15.12.2026"));
    QCOMPARE(OutputForm->DateTimePicker2->text(), QString("15.12.2026"));
    QCOMPARE(OutputForm->StaticText3->text(), QString("Dateiname:"));
    const QRect caption = OutputForm->StaticText3->geometry();
    QVERIFY(caption.width() >= OutputForm->StaticText3->sizeHint().width());
    // right() is the last pixel inside the caption. For a caption ending at 69 the field must
    // start at 74 or later, which leaves at least 4 free pixels, 70 to 73.
    QVERIFY2(caption.right() + 4 < OutputForm->Edit1->x(),
             qPrintable(QString("caption ends at %1, field starts at %2").arg(caption.right()).arg(OutputForm->Edit1->x())));
    QVERIFY(OutputForm->Edit1->geometry().right() < OutputForm->SpeedButton1->x());
  }

  void aFileThatCannotBeMadeIsReportedInGerman() {
    setLanguage(nullptr, "de_DE.UTF-8", nullptr);
    InstallTranslations(testApplication());
    const AnsiString blocked = home->appDir + "file/record.txt";
    // With a regular file in the place of the folder, opening a path below it fails whatever
    // rights the user has.
    WriteFileBytes(home->appDir + "file", "a regular file, so no folder");
    try {
      WriteWholeFile(blocked, "x");
      QFAIL("a file under a regular file was written");
    } catch (const Exception& error) {
      // Only the start, up to the path, is compared, which leaves the rest of the sentence open.
      QVERIFY2(QString::fromStdString(error.Message).startsWith(QString::fromStdString("Die Datei " + blocked)),
               error.Message.c_str());
    }
  }
};

RESPITO_FORMS_TEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
