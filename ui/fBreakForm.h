// The break notice: a small yellow window that slides up out of the bottom
// of the work area near the screen's right edge and stays until clicked.
#pragma once

#include <memory>

#include <QWidget>
#include <cstdint>

namespace Ui {
class TBreakForm;
}
class QLabel;
class QPushButton;
class TTimer;

class TBreakForm : public QWidget {
  Q_OBJECT
  // Announced by a screen reader when it appears: it never has the focus.
  Q_CLASSINFO("AccessibleRole", "AlertMessage")
 public:
  explicit TBreakForm(QWidget* parent = nullptr);
  ~TBreakForm() override;

  void Show();
  void StartSlide();
  // The memo of the present hour's slot, or the day's next one, under the
  // notice's text: on two lines at the most, the whole in the tooltip.
  // Empty shows nothing more.
  void ShowMemo(const QString& memo);
  // The text in place of the break's, for a notice that is no break. Two
  // lines at the most, as the memo. Empty brings the break back. Called
  // before ShowMemo, which sizes the window.
  void ShowHeadline(const QString& headline);
  // The buttons that put a break off, which a notice that is no break lacks.
  void ShowLaterButtons(bool shown);
  // What a screen reader says when Show makes the notice appear.
  void SetAnnouncement(const QString& words);

  QLabel* StaticText1;
  QLabel* MemoLine;
  // Link-like buttons under the text that put the notice off.
  QPushButton* Later5;
  QPushButton* Later10;
  TTimer* BreakTimer;
  int32_t Step = 0;

 signals:
  // One of the buttons hid the notice, which is wanted again after that many minutes.
  void PostponeChosen(int minutes);
  // A click put the notice away.
  void Dismissed();

 public slots:
  void BreakTimerTimer();
  void StaticText1Click();
  void FormClick();
  void StaticText1MouseMove();
  void FormMouseMove();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPushButton* makeLaterButton(const QString& text, int minutes);
  // Puts the buttons under the text or the memo and grows the window to hold them.
  void placeButtons();
  void placeForSize();

  std::unique_ptr<Ui::TBreakForm> ui;
  QSize designSize_;
  QSize breakSize_;
  QString breakText_;
  QString announcement_;
};

extern TBreakForm* BreakForm;

// The screen as the run time reports it.
int ScreenWidth();
int WorkAreaHeight();
// Where the notice rests once it has slid up: at the bottom right of the
// work area, 20 pixels in from its right edge, whichever side of the screen
// the taskbar or a panel takes.
QPoint NoticeRestingPlace(const QRect& workArea, const QSize& notice);
