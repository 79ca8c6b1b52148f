#include <QCheckBox>
#include <QDir>
#include <QLayout>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <functional>

#include "FormsFixture.h"
#include "ui/MainForm.h"
#include "ui/TStringGrid.h"
#include "ui/TStatusPanel.h"
#include "ui/WorkArea.h"
#include "ui/fAboutForm.h"
#include "ui/fMemoForm.h"
#include "ui/fOutputForm.h"
#include "ui/fSettingForm.h"
#include "ui/fHelpForm.h"
#include "ui/fStatsForm.h"
#include "ui/fSyncForm.h"

// A screen as small as 1366 x 768 is at twice the scale: every window is
// shown whole inside it, and what the user reaches for (the countdown in
// the status bar, Save && Exit) lies on the screen.
constexpr int ScreenWidth = 683, ScreenHeight = 384;

using FormOf = std::function<QWidget*()>;
Q_DECLARE_METATYPE(FormOf)

class WorkAreaTest : public FormsFixture {
  Q_OBJECT

  static QRect workArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  // Shown, and framed by the platform, which the fit waits for.
  static void showAndSettle(QWidget* window) {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
  }

  static QRect globalRect(const QWidget* widget) { return {widget->mapToGlobal(QPoint(0, 0)), widget->size()}; }

  // Cut off by no widget that holds it (a scroll area's view, the window):
  // the whole of it can be seen and clicked.
  static bool wholeInSight(const QWidget* widget) {
    if (!widget->isVisible()) return false;
    for (const QWidget* holder = widget->parentWidget(); holder != nullptr;
         holder = holder->isWindow() ? nullptr : holder->parentWidget())
      if (!holder->rect().contains(QRect(widget->mapTo(holder, QPoint(0, 0)), widget->size()))) return false;
    return true;
  }

 private slots:
  void init() {
    setUpHome();
    startForms();
  }
  void cleanup() { tearDown(); }

  void theScreenIsSmall() {
    QCOMPARE(workArea().size(), QSize(ScreenWidth, ScreenHeight));
  }

  void everyWindowLiesInsideTheWorkArea_data() {
    QTest::addColumn<FormOf>("form");
    QTest::newRow("main window") << FormOf([] { return static_cast<QWidget*>(Form1); });
    QTest::newRow("Setup") << FormOf([] { return static_cast<QWidget*>(SettingForm); });
    QTest::newRow("memo editor") << FormOf([] { return static_cast<QWidget*>(MemoForm); });
    QTest::newRow("Output Options") << FormOf([] { return static_cast<QWidget*>(OutputForm); });
    QTest::newRow("About box") << FormOf([] { return static_cast<QWidget*>(AboutBox); });
    QTest::newRow("Break Statistics") << FormOf([] {
      Form1->BreakStatistics1->trigger();
      return static_cast<QWidget*>(Form1->StatsForm);
    });
    QTest::newRow("Help") << FormOf([] {
      Form1->Contents1->trigger();
      return static_cast<QWidget*>(Form1->HelpForm);
    });
    // Made for each opening; the main window's child, gone with it.
    QTest::newRow("Calendar Sync") << FormOf([] { return static_cast<QWidget*>(new TSyncForm(Form1)); });
  }
  void everyWindowLiesInsideTheWorkArea() {
    QFETCH(FormOf, form);
    QWidget* window = form();
    showAndSettle(window);
    QTRY_VERIFY2(workArea().contains(window->frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4").arg(window->frameGeometry().x()).arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width()).arg(window->frameGeometry().height())));
  }

  void theCountdownShowsAboveTheScreensEdge() {
    QVERIFY2(Form1->sizeHint().height() > ScreenHeight, "the main window would fit the screen");
    showAndSettle(Form1);
    QTRY_VERIFY(workArea().contains(Form1->frameGeometry()));
    QVERIFY(workArea().contains(globalRect(Form1->StatusPanel0)));
    QVERIFY(wholeInSight(Form1->StatusPanel0));
    // What no longer fits is scrolled to, not cut off.
    auto* sheet = Form1->findChild<QScrollArea*>();
    QVERIFY(sheet);
    QVERIFY(sheet->verticalScrollBar()->maximum() > 0);
    QVERIFY(!wholeInSight(Form1->StringGrid1));
    sheet->verticalScrollBar()->setValue(sheet->verticalScrollBar()->maximum());
    QTRY_VERIFY(wholeInSight(Form1->StringGrid1));
  }

  void setupsButtonsStayInSight() {
    QVERIFY2(SettingForm->sizeHint().height() > ScreenHeight, "Setup would fit the screen");
    // Shown with the dialog, not an event later: a click may come at once.
    SettingForm->show();
    QVERIFY(SettingForm->AutoRun->isVisible());
    QVERIFY(SettingForm->Button1->isVisible());
    showAndSettle(SettingForm);
    QTRY_VERIFY(workArea().contains(SettingForm->frameGeometry()));
    for (QPushButton* button : {SettingForm->Button1, SettingForm->Button2}) {
      QVERIFY2(workArea().contains(globalRect(button)), qPrintable(button->text()));
      QVERIFY2(wholeInSight(button), qPrintable(button->text()));
    }
    // The last of the settings can still be reached.
    auto* rows = SettingForm->findChild<QScrollArea*>();
    QVERIFY(rows);
    rows->ensureWidgetVisible(SettingForm->HourMemos, 0, 0);
    QTRY_VERIFY(wholeInSight(SettingForm->HourMemos));
    QTest::mouseClick(SettingForm->Button1, Qt::LeftButton);
    QTRY_VERIFY(!SettingForm->isVisible());
  }

  // A window laid out by its layout scrolls whole rather than squeeze what
  // it holds below the room its layout needs.
  void theHelpScrollsAndKeepsItsRoom() {
    Form1->Contents1->trigger();
    QWidget* help = Form1->HelpForm;
    showAndSettle(help);
    QTRY_VERIFY(workArea().contains(help->frameGeometry()));
    auto* scroller = help->findChild<QScrollArea*>();
    QVERIFY(scroller);
    QWidget* content = scroller->widget();
    QVERIFY(content->layout());
    QVERIFY(content->width() >= content->layout()->minimumSize().width());
    QVERIFY(content->height() >= content->layout()->minimumSize().height());
  }

  void aFrameMovesInsideAndShrinksToTheWorkArea_data() {
    QTest::addColumn<QRect>("work");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("fitted");
    const QRect below(0, 0, 1366, 728);
    QTest::newRow("inside stays") << below << QRect(100, 100, 300, 200) << QRect(100, 100, 300, 200);
    QTest::newRow("under the taskbar") << below << QRect(100, 600, 300, 200) << QRect(100, 528, 300, 200);
    QTest::newRow("past the right") << below << QRect(1200, 10, 300, 200) << QRect(1066, 10, 300, 200);
    QTest::newRow("above the top") << below << QRect(100, -30, 300, 200) << QRect(100, 0, 300, 200);
    QTest::newRow("taller") << below << QRect(100, 50, 300, 900) << QRect(100, 0, 300, 728);
    QTest::newRow("larger both ways") << below << QRect(-5, -5, 2000, 900) << QRect(0, 0, 1366, 728);
    QTest::newRow("taskbar on the left") << QRect(60, 0, 1306, 768) << QRect(0, 100, 300, 200)
                                         << QRect(60, 100, 300, 200);
    QTest::newRow("taskbar on top") << QRect(0, 40, 1366, 728) << QRect(0, 0, 300, 900) << QRect(0, 40, 300, 728);
  }
  void aFrameMovesInsideAndShrinksToTheWorkArea() {
    QFETCH(QRect, work);
    QFETCH(QRect, frame);
    QFETCH(QRect, fitted);
    QCOMPARE(FittedFrame(work, frame), fitted);
  }
};

int main(int argc, char** argv) {
  // Qt's offscreen platform takes its screens from a file named on start.
  QTemporaryDir folder;
  const QString config = folder.filePath("screen.json");
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 2;
  file.write(QString(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1, "height": %2,
                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                 .arg(ScreenWidth)
                 .arg(ScreenHeight)
                 .toUtf8());
  file.close();
  // Named from its own folder: Qt splits the platform's arguments at every
  // colon, a drive letter's too.
  const QString before = QDir::currentPath();
  if (!QDir::setCurrent(folder.path())) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
  TApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  WorkAreaTest test;
  const int result = QTest::qExec(&test, argc, argv);
  // Windows removes no folder that is some program's current one.
  QDir::setCurrent(before);
  return result;
}

#include "WorkAreaTest.moc"
