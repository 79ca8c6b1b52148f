/*
 * Opens the statistics dialog over a fixed break log, in several locales, and checks what its
 * chart and table show. A case starts in openStatistics, which sets the language, starts the
 * forms, writes the log and brings up the week of 16 December 2026; the case then reads labels,
 * accessible text, bar rectangles, pixels or column widths. Language variables, default locale and
 * translators belong to the whole process, so init records the variables and cleanup undoes all
 * three; otherwise a German case would colour the next one.
 */
#include <QAbstractItemView>
#include <QAccessible>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableWidget>
#include <QTranslator>

#include "FormsFixture.h"
#include "desktop/Session.h"
#include "desktop/Translations.h"
#include "platform/FileStream.h"
#include "settings/Csetting.h"
#include "store/BreakLog.h"
#include "store/WeekChartScales.h"
#include "ui/MainForm.h"
#include "ui/fStatsForm.h"

// The statistics read alike in English and German: the chart's scales, its
// day labels, its words for a screen reader and the table's columns.
class StatsFormTest : public FormsFixture {
  Q_OBJECT

  // Monday: four breaks, one postponing, 52 minutes the longest stretch;
  // Tuesday: one break after a minute.
  static constexpr const char* Log =
      "2026-12-14T09:00:00+00:00 notice shown\n"
      "2026-12-14T09:00:10+00:00 notice clicked\n"
      "2026-12-14T09:52:10+00:00 notice clicked\n"
      "2026-12-14T10:20:00+00:00 postponed 5 min\n"
      "2026-12-14T10:30:00+00:00 notice clicked\n"
      "2026-12-14T10:40:00+00:00 notice clicked\n"
      "2026-12-15T08:00:00+00:00 notice shown\n"
      "2026-12-15T08:01:00+00:00 notice clicked\n";

  // The order matters: language and default locale come before startForms, so that the forms are
  // built under them, and the log is written before the menu action opens the statistics. The
  // returned form is Form1's own; the caller must not delete it.
  TStatsForm* openStatistics(const QString& locale) {
    if (locale.startsWith("de")) {
      // Sets all four variables, since a value left in one of them could outrank the German given
      // in another. The English locales use the source texts and install no translator.
      for (const char* name : LanguageVariables) qputenv(name, "de_DE.UTF-8");
      InstallTranslations(testApplication());
    }
    QLocale::setDefault(QLocale(locale));
    startForms();
    WriteWholeFile(BreakLogFileName(CurrentSession().Settings().DaybookFile), Log);
    Form1->BreakStatistics1->trigger();
    TStatsForm* stats = Form1->StatsForm;
    // The 16th is a Wednesday, so it picks the week holding both log days whether weeks begin on
    // Monday (14 to 20) or on Sunday (13 to 19).
    stats->ShowWeek(EncodeDate(2026, 12, 16));
    // Lets pending layout and paint events run, so that sizes read afterwards are those of the
    // dialog as laid out.
    QApplication::processEvents();
    return stats;
  }

  static constexpr const char* LanguageVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  // One entry for each of LanguageVariables, at the same index. The bool tells an unset variable
  // from one set to an empty value, as qgetenv gives an empty array for both.
  QList<std::pair<bool, QByteArray>> languageBefore;

  // Rows for the cases whose expectations do not depend on the locale's wording.
  static void addLocales() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("British") << "en_GB";
    QTest::newRow("American") << "en_US";
    QTest::newRow("German") << "de_DE";
  }

 private slots:
  void init() {
    setUpHome();
    languageBefore.clear();
    for (const char* name : LanguageVariables) languageBefore.append({qEnvironmentVariableIsSet(name), qgetenv(name)});
  }
  // The forms are torn down first, while their language is still in place; the process-wide state
  // goes back after that.
  void cleanup() {
    tearDown();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Back to English for the next case.
    for (QTranslator* translator : testApplication().findChildren<QTranslator*>()) {
      // InstallTranslations leaves its translators as children of the application, where they
      // would outlive the case. The loop walks a list that findChildren built, so deleting a child
      // does not disturb it.
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
    // A variable that was unset is unset again rather than set to empty. Index i names the same
    // variable in both lists.
    for (int i = 0; i < languageBefore.size(); ++i) {
      if (languageBefore[i].first)
        qputenv(LanguageVariables[i], languageBefore[i].second);
      else
        qunsetenv(LanguageVariables[i]);
    }
  }

  // Whatever the locale, each day reads its weekday over its short date, and
  // each line has the room of its day.
  void dayLabelsAreAWeekdayOverAShortDate_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("British") << "en_GB" << "Mon\n14/12/2026" << "Sun\n20/12/2026";
    // The American week begins on Sunday.
    QTest::newRow("American") << "en_US" << "Sun\n12/13/26" << "Sat\n12/19/26";
    QTest::newRow("German") << "de_DE" << "Mo.\n14.12.26" << "So.\n20.12.26";
  }
  void dayLabelsAreAWeekdayOverAShortDate() {
    QFETCH(QString, locale);
    QFETCH(QString, first);
    QFETCH(QString, last);
    TStatsForm* stats = openStatistics(locale);
    QCOMPARE(TWeekChart::DayLabel(stats->Week().days[0]), first);
    QCOMPARE(TWeekChart::DayLabel(stats->Week().days[6]), last);
    // Measures in the chart's own font, each line by itself, because the two lines of a label
    // stand one above the other and the wider one decides whether it fits.
    const QFontMetrics metrics = stats->Chart->fontMetrics();
    for (const BreakDay& day : stats->Week().days) {
      const QStringList lines = TWeekChart::DayLabel(day).split('\n');
      QCOMPARE(lines.size(), 2);
      for (const QString& line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= stats->Chart->DayWidth(),
                 qPrintable(QString("%1 is wider than %2").arg(line).arg(stats->Chart->DayWidth())));
    }
  }

  void theDescriptionReadsTheWeeksFigures_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("monday");
    QTest::addColumn<QString>("tuesday");
    QTest::addColumn<QString>("sunday");
    // The figures follow from the log: Monday's clicks at 09:00:10, 09:52:10, 10:30 and 10:40 make
    // four breaks, and the longest gap, 09:00:10 to 09:52:10, is 52 minutes. Tuesday runs from the
    // notice shown at 08:00 to the click at 08:01. There is no American row, since days[0] would
    // then be Sunday the 13th.
    QTest::newRow("British") << "en_GB" << "Monday, 14 December 2026: 4 breaks, 1 postponed, longest stretch 52 minutes"
                             << "Tuesday, 15 December 2026: 1 break, 0 postponed, longest stretch 1 minute"
                             << "Sunday, 20 December 2026: 0 breaks, 0 postponed, longest stretch 0 minutes";
    QTest::newRow("German") << "de_DE"
                            << "Montag, 14. Dezember 2026: 4 Pausen, 1 verschoben, längste Zeit ohne Pause 52 Minuten"
                            << "Dienstag, 15. Dezember 2026: 1 Pause, 0 verschoben, längste Zeit ohne Pause 1 Minute"
                            << "Sonntag, 20. Dezember 2026: 0 Pausen, 0 verschoben, längste Zeit ohne Pause 0 Minuten";
  }
  void theDescriptionReadsTheWeeksFigures() {
    QFETCH(QString, locale);
    QFETCH(QString, monday);
    QFETCH(QString, tuesday);
    QFETCH(QString, sunday);
    TStatsForm* stats = openStatistics(locale);
    // Entries are joined by "; ". The dates and figures hold commas, so a comma could not part
    // them.
    const QStringList days = stats->Chart->accessibleDescription().split("; ");
    QCOMPARE(days.size(), 7);
    QCOMPARE(days[0], monday);
    QCOMPARE(days[1], tuesday);
    QCOMPARE(days[6], sunday);
    // As a screen reader asks for it.
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(stats->Chart);
    QVERIFY(chart != nullptr);
    QCOMPARE(chart->text(QAccessible::Description), stats->Chart->accessibleDescription());
    QCOMPARE(chart->text(QAccessible::Name), locale.startsWith("de") ? QString("Balkendiagramm der Woche")
                                                                     : QString("Bar chart of the week"));
    // Another week, other words.
    QTest::mouseClick(stats->PreviousWeek, Qt::LeftButton);
    // The description must be rebuilt when the week changes, not just when the dialog opens.
    QVERIFY(!stats->Chart->accessibleDescription().contains(monday));
  }

  // The bars stand on the scales of their own axis: four breaks reach the
  // top of the counts, and 52 minutes reach 52 of the minutes' 60.
  void theBarsStandOnTheirOwnAxis_data() { addLocales(); }
  void theBarsStandOnTheirOwnAxis() {
    QFETCH(QString, locale);
    TStatsForm* stats = openStatistics(locale);
    TWeekChart* chart = stats->Chart;
    // Built here from the same week, so the expected heights come from the scales and not from the
    // chart under test.
    const WeekChartScales scales(stats->Week());
    // Monday is at index 0 where weeks begin on Monday and at 1 where they begin on Sunday; the
    // next line confirms the guess.
    const int monday = stats->Week().days[0].date == EncodeDate(2026, 12, 14) ? 0 : 1;
    QCOMPARE(stats->Week().days[monday].date, EncodeDate(2026, 12, 14));
    QCOMPARE(scales.Counts().maximum, int64_t(4));
    QCOMPARE(scales.Minutes().maximum, int64_t(60));
    const int countsHigh = chart->CountsPlot().height();
    const int minutesHigh = chart->MinutesPlot().height();
    // With collapsed plots the expected heights would shrink towards zero and the comparisons
    // below would prove little.
    QVERIFY(countsHigh > 100 && minutesHigh > 60);
    QCOMPARE(chart->BarRect(monday, TWeekChart::Taken).height(), countsHigh);
    QCOMPARE(chart->BarRect(monday, TWeekChart::Postponed).height(), scales.CountBarHeight(1, countsHigh));
    QCOMPARE(chart->BarRect(monday, TWeekChart::Stretch).height(), scales.MinutesBarHeight(52, minutesHigh));
    QCOMPARE(chart->BarRect(monday + 1, TWeekChart::Stretch).height(), scales.MinutesBarHeight(1, minutesHigh));
    // Monday plus three is Thursday, a day without log entries, so its bar has no height.
    QCOMPARE(chart->BarRect(monday + 3, TWeekChart::Taken).height(), 0);
    // The bars the chart draws are where it says.
    const QImage image = chart->grab().toImage();
    const std::pair<TWeekChart::Bar, QColor> bars[] = {{TWeekChart::Taken, TWeekChart::TakenColour()},
                                                       {TWeekChart::Postponed, TWeekChart::PostponedColour()},
                                                       {TWeekChart::Stretch, TWeekChart::StretchColour()}};
    for (const auto& [bar, colour] : bars) {
      const QRect rect = chart->BarRect(monday, bar);
      // Widget coordinates are used as image coordinates, which needs a device pixel ratio of one.
      // The centre and the top row must have the bar's colour, and two pixels above the top must
      // not, which pins the drawn upper edge to BarRect.
      QCOMPARE(image.pixelColor(rect.center()), colour);
      QCOMPARE(image.pixelColor(rect.left() + 1, rect.top()), colour);
      QVERIFY(image.pixelColor(rect.left() + 1, rect.top() - 2) != colour);
      QVERIFY(chart->rect().contains(rect));
    }
    // The minutes are drawn beneath the counts, and the day labels beneath both.
    QVERIFY(chart->CountsPlot().bottom() < chart->MinutesPlot().top());
  }

  // Every column of the table shows whole at the dialog's size: no column is
  // narrower than its header or its cells, and none is out of sight.
  void theTableShowsEveryColumnWhole_data() { addLocales(); }
  void theTableShowsEveryColumnWhole() {
    QFETCH(QString, locale);
    TStatsForm* stats = openStatistics(locale);
    QTest::mouseClick(stats->ShowAsTable, Qt::LeftButton);
    QVERIFY(stats->Table->isVisible());
    QApplication::processEvents();
    QTableWidget* table = stats->Table;
    // sizeHintForColumn is public in QAbstractItemView but protected in QTableView, so it is
    // called through the base class.
    const QAbstractItemView* view = table;
    int sum = table->verticalHeader()->isVisible() ? table->verticalHeader()->width() : 0;
    for (int column = 0; column < table->columnCount(); ++column) {
      // A column needs the larger of its header's hint and its widest cell's hint.
      const int needed = std::max(table->horizontalHeader()->sectionSizeHint(column), view->sizeHintForColumn(column));
      QVERIFY2(table->columnWidth(column) >= needed,
               qPrintable(QString("column %1 is %2 wide, needs %3").arg(column).arg(table->columnWidth(column)).arg(needed)));
      sum += table->columnWidth(column);
    }
    QVERIFY2(sum <= table->viewport()->width(),
             qPrintable(QString("columns %1 wide in a view of %2").arg(sum).arg(table->viewport()->width())));
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    QVERIFY(!table->verticalScrollBar()->isVisible());
    const int monday = stats->Week().days[0].date == EncodeDate(2026, 12, 14) ? 0 : 1;
    // Column 3 holds the longest stretch in minutes, as a bare number.
    QCOMPARE(table->item(monday, 3)->text(), QString("52"));
  }
};

RESPITO_FORMS_TEST_MAIN(StatsFormTest)
#include "StatsFormTest.moc"
