#include "ui/fBreakForm.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>

#include "desktop/RunTime.h"
#include "ui_fBreakForm.h"

TBreakForm* BreakForm = nullptr;

int ScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().width() : 0;
}

int WorkAreaHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry().height() : 0;
}

// The screen's width and the work area's height alone would put it under a
// taskbar at the right, or short of the bottom with one at the top.
QPoint NoticeRestingPlace(const QRect& workArea, const QSize& notice) {
  return QPoint(workArea.x() + workArea.width() - notice.width() - 20, workArea.y() + workArea.height() - notice.height());
}

namespace {

QPoint restingPlace(const QSize& notice) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? NoticeRestingPlace(screen->availableGeometry(), notice) : QPoint();
}

}  // namespace

TBreakForm::TBreakForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      ui(new Ui::TBreakForm) {
  ui->setupUi(this);
  StaticText1 = ui->StaticText1;
  MemoLine = ui->MemoLine;
  MemoLine->installEventFilter(this);
  // The notice must not take the focus from the user's work.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setMouseTracking(true);
  StaticText1->setMouseTracking(true);
  StaticText1->installEventFilter(this);

  // A wider font than the design's would clip the text: the window grows
  // around it, keeping the design's margins.
  StaticText1->adjustSize();
  const int textWidth = qMax(StaticText1->width(), 121);
  StaticText1->setGeometry(16, 48, textWidth, qMax(StaticText1->height(), 20));
  setFixedSize(qMax(150, textWidth + 2 * 16 + 6), 119);
  Later5 = makeLaterButton(tr("5 Minutes Later"), 5);
  Later5->setObjectName("Later5");
  Later10 = makeLaterButton(tr("10 Minutes Later"), 10);
  Later10->setObjectName("Later10");
  placeButtons();
  designSize_ = size();
  breakSize_ = size();
  breakText_ = StaticText1->text();
  announcement_ = breakText_;

  BreakTimer = new TTimer(10, false, this);
  BreakTimer->setObjectName("BreakTimer");
  BreakTimer->setTimerType(Qt::PreciseTimer);
  connect(BreakTimer, &QTimer::timeout, this, Handled(this, &TBreakForm::BreakTimerTimer));

  const QPoint resting = restingPlace(size());
  move(resting.x(), resting.y() + height());
}

TBreakForm::~TBreakForm() {
  // The main window asks whether the notice shows until it goes itself.
  if (BreakForm == this) BreakForm = nullptr;
}

QPushButton* TBreakForm::makeLaterButton(const QString& text, int minutes) {
  auto* button = new QPushButton(text, this);
  // A click must leave the keyboard where the user works.
  button->setFocusPolicy(Qt::NoFocus);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setAccessibleName(text);
  button->setStyleSheet("QPushButton { color: #0000c0; text-decoration: underline; border: none; "
                        "background: transparent; padding: 0; }");
  button->adjustSize();
  connect(button, &QPushButton::clicked, this, Handled([this, minutes] {
            // Hidden before the signal, so a receiver finds the notice gone. Dismissed is not
            // raised on this path.
            hide();
            emit PostponeChosen(minutes);
          }));
  return button;
}

// This only ever grows the window, so ShowMemo must set the size first or an earlier, larger one
// would remain. isVisibleTo answers for the memo even while the notice itself is hidden. For a
// text at y 48 and 20 px high, bottom() is 67 and the buttons go to y 75.
void TBreakForm::placeButtons() {
  const QLabel* above = MemoLine->isVisibleTo(this) ? MemoLine : StaticText1;
  const int top = above->geometry().bottom() + 8;
  Later5->move(16, top);
  Later10->move(Later5->geometry().right() + 12, top);
  setFixedSize(qMax(width(), Later10->geometry().right() + 16), qMax(height(), Later10->geometry().bottom() + 12));
}

void TBreakForm::SetAnnouncement(const QString& words) { announcement_ = words; }

void TBreakForm::Show() {
  // Said the moment it appears.
  setAccessibleName(announcement_);
  show();
  raise();
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

namespace {

// The text on two lines of the width at the most, broken at word boundaries
// where it can be; what does not fit ends in an ellipsis.
QStringList twoLines(const QString& text, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  QTextLayout layout(QString(text).replace('\n', QChar::LineSeparator), font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < 2; line = layout.createLine()) {
    line.setLineWidth(width);
    const bool last = lines.size() == 1;
    QString part = layout.text().mid(line.textStart(), last ? -1 : line.textLength());
    part.replace(QChar::LineSeparator, ' ');
    lines << (last ? metrics.elidedText(part.simplified(), Qt::ElideRight, width) : part.trimmed());
  }
  layout.endLayout();
  return lines;
}

// The whole text, where the label shows less of it.
QString toolTipFor(const QString& whole, const QStringList& lines) {
  return lines.join(' ').simplified() == QString(whole).simplified() ? QString() : whole;
}

}  // namespace

void TBreakForm::ShowMemo(const QString& memo) {
  if (memo.isEmpty()) {
    MemoLine->hide();
    MemoLine->clear();
    MemoLine->setToolTip(QString());
    setFixedSize(designSize_);
    placeButtons();
  } else {
    // As wide as the memo needs, up to 320 px; what does not fit on two
    // lines ends in an ellipsis.
    const QFontMetrics metrics = MemoLine->fontMetrics();
    const int widest = 320 - 2 * 16;
    int needed = 0;
    for (const QString& line : memo.split('\n')) needed = qMax(needed, metrics.horizontalAdvance(line));
    const int width = qBound(designSize_.width() - 2 * 16, needed + 2, widest);
    const QStringList lines = twoLines(memo, MemoLine->font(), width);
    MemoLine->setText(lines.join('\n'));
    MemoLine->setToolTip(toolTipFor(memo, lines));
    MemoLine->setGeometry(16, StaticText1->geometry().bottom() + 6, width, metrics.lineSpacing() * lines.size() + 2);
    setFixedSize(qMax(designSize_.width(), width + 2 * 16), qMax(designSize_.height(), MemoLine->geometry().bottom() + 24));
    MemoLine->show();
    placeButtons();
  }
  placeForSize();
}

void TBreakForm::ShowHeadline(const QString& headline) {
  const bool isBreak = headline.isEmpty();
  const int widest = 320 - 2 * 16;
  if (isBreak) {
    StaticText1->setText(breakText_);
    StaticText1->setToolTip(QString());
    StaticText1->adjustSize();
  } else {
    // An hour's memo as the break notice's memo is shown: two lines at the most.
    const QStringList lines = twoLines(headline, StaticText1->font(), widest);
    StaticText1->setText(lines.join('\n'));
    StaticText1->setToolTip(toolTipFor(headline, lines));
    StaticText1->adjustSize();
  }
  const int textWidth = qMax(StaticText1->width(), 121);
  StaticText1->setGeometry(16, 48, textWidth, qMax(StaticText1->height(), 20));
  designSize_ = QSize(qMax(breakSize_.width(), textWidth + 2 * 16 + 6),
                      qMax(breakSize_.height(), StaticText1->geometry().bottom() + 1 + 51));
}

void TBreakForm::ShowLaterButtons(bool shown) {
  Later5->setVisible(shown);
  Later10->setVisible(shown);
}

// A call during a slide starts it again from the bottom.
void TBreakForm::StartSlide() {
  Step = 10;
  BreakTimer->SetEnabled(true);
}

void TBreakForm::BreakTimerTimer() {
  const QPoint resting = restingPlace(size());
  move(resting.x(), resting.y() + height() - height() * Step / 1000);
  Step += 10;
  if (Step == 1010) BreakTimer->SetEnabled(false);
}

// Whatever changed the size, the notice stands as far up as the slide has
// raised it, wholly inside the work area once it rests.
void TBreakForm::placeForSize() {
  const QPoint resting = restingPlace(size());
  const int risen = Step >= 20 ? qMin(Step - 10, 1000) : 0;
  move(resting.x(), resting.y() + height() - height() * risen / 1000);
}

void TBreakForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeForSize();
}

void TBreakForm::StaticText1Click() { FormClick(); }

void TBreakForm::FormClick() {
  // Read before hiding, so a click that reaches an already hidden notice raises no second
  // Dismissed.
  const bool shown = isVisible();
  hide();
  if (shown) emit Dismissed();
}

void TBreakForm::StaticText1MouseMove() {
  QPalette palette = StaticText1->palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  StaticText1->setPalette(palette);
}

void TBreakForm::FormMouseMove() {
  QPalette palette = StaticText1->palette();
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
  StaticText1->setPalette(palette);
}

bool TBreakForm::eventFilter(QObject* watched, QEvent* event) {
  // The text's own moves and clicks are not the window's.
  if (watched == StaticText1 && event->type() == QEvent::MouseMove) {
    StaticText1MouseMove();
    // Passed on, the move would reach the window's mouseMoveEvent, which sets the text back to its
    // normal colour.
    return true;
  }
  // A click on the memo hides the notice as one anywhere else does.
  if (watched == MemoLine && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    FormClick();
    return true;
  }
  if (watched == StaticText1 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    StaticText1Click();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TBreakForm::mouseMoveEvent(QMouseEvent* event) {
  FormMouseMove();
  QWidget::mouseMoveEvent(event);
}

void TBreakForm::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) FormClick();
  QWidget::mouseReleaseEvent(event);
}
