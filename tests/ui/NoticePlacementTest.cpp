// Where the break notice rests: at the bottom right of the work area, 20
// pixels in, whichever side of the screen the taskbar or a panel takes.
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "FormsFixture.h"
#include "ui/MainForm.h"
#include "ui/fBreakForm.h"

namespace {

// The primary screen of this test: off the origin, as a taskbar at the left
// and one at the top leave the work area, with a second screen beside it.
const QRect Primary(300, 200, 1024, 768);
const QRect Second(1324, 0, 800, 600);
bool ScreensConfigured = false;

QString screensConfiguration() {
  auto screen = [](const char* name, const QRect& r) {
    return QString(R"({"name": "%1", "x": %2, "y": %3, "width": %4, "height": %5})")
        .arg(name)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
  };
  return QString(R"({"screens": [%1, %2]})").arg(screen("primary", Primary), screen("second", Second));
}

}  // namespace

class NoticePlacementTest : public FormsFixture {
  Q_OBJECT

  void tick(int times) {
    for (int i = 0; i < times; ++i) BreakForm->BreakTimerTimer();
  }

 private slots:
  void init() {
    setUpHome();
    startForms();
  }
  void cleanup() { tearDown(); }

  // A 1024 x 768 screen with a bar 40 pixels wide on each side in turn, and
  // Wine's virtual desktop of 1280 x 800 with a wide taskbar at the right.
  void theNoticeRestsInsideTheWorkAreaAtItsBottomRight_data() {
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QSize>("notice");
    QTest::addColumn<QPoint>("resting");
    const QSize small(150, 119), wide(320, 160);
    QTest::newRow("no taskbar") << QRect(0, 0, 1024, 768) << small << QPoint(1024 - 150 - 20, 768 - 119);
    QTest::newRow("taskbar at the bottom") << QRect(0, 0, 1024, 728) << small << QPoint(1024 - 150 - 20, 728 - 119);
    QTest::newRow("taskbar at the right") << QRect(0, 0, 984, 768) << small << QPoint(984 - 150 - 20, 768 - 119);
    QTest::newRow("taskbar at the left") << QRect(40, 0, 984, 768) << small << QPoint(1024 - 150 - 20, 768 - 119);
    QTest::newRow("taskbar at the top") << QRect(0, 40, 1024, 728) << small << QPoint(1024 - 150 - 20, 768 - 119);
    QTest::newRow("wide notice, taskbar at the top")
        << QRect(0, 40, 1024, 728) << wide << QPoint(1024 - 320 - 20, 768 - 160);
    QTest::newRow("Wine, taskbar at the right") << QRect(0, 0, 1080, 800) << wide << QPoint(1080 - 320 - 20, 800 - 160);
    QTest::newRow("second screen, panel at the bottom")
        << QRect(1024, 0, 1280, 760) << small << QPoint(1024 + 1280 - 150 - 20, 760 - 119);
  }
  void theNoticeRestsInsideTheWorkAreaAtItsBottomRight() {
    QFETCH(QRect, workArea);
    QFETCH(QSize, notice);
    QFETCH(QPoint, resting);
    const QPoint place = NoticeRestingPlace(workArea, notice);
    QCOMPARE(place, resting);
    const QRect shown(place, notice);
    QVERIFY(workArea.contains(shown));
    QCOMPARE(workArea.right() - shown.right(), 20);
    QCOMPARE(shown.bottom(), workArea.bottom());
  }

  // The real notice reads the work area of the primary screen, where it
  // shows: before, during and after its slide.
  void theNoticeSlidesUpIntoThePrimaryScreensWorkArea() {
    if (!ScreensConfigured) QSKIP("the screens are set only on the offscreen platform");
    QCOMPARE(QGuiApplication::screens().size(), 2);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(available, Primary);
    const QSize size = BreakForm->size();
    const QPoint resting = NoticeRestingPlace(available, size);
    QCOMPARE(BreakForm->pos(), QPoint(resting.x(), available.bottom() + 1));
    Form1->Timer1Timer();
    QVERIFY(BreakForm->isVisible());
    QVERIFY(BreakForm->BreakTimer->isActive());
    tick(50);
    QCOMPARE(BreakForm->pos(), QPoint(resting.x(), available.bottom() + 1 - size.height() / 2));
    tick(50);
    QVERIFY(!BreakForm->BreakTimer->isActive());
    QCOMPARE(BreakForm->pos(), resting);
    QVERIFY(available.contains(BreakForm->frameGeometry()));
    QCOMPARE(BreakForm->screen(), QGuiApplication::primaryScreen());
  }
};

int main(int argc, char** argv) {
  // The offscreen platform's screens come from a file named in its
  // options, which a colon ends: a relative name, without a drive.
  const QString config = QString("respito-screens-%1.json").arg(QCoreApplication::applicationPid());
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(screensConfiguration().toUtf8()) < 0)
      qFatal("cannot write %s", qPrintable(config));
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    ScreensConfigured = true;
  }
  int result;
  {
    TApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    NoticePlacementTest test;
    result = QTest::qExec(&test, argc, argv);
  }
  QFile::remove(config);
  return result;
}
#include "NoticePlacementTest.moc"
