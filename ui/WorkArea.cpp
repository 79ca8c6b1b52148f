#include "ui/WorkArea.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const char* const FramePending = "respitoFramePending";
const char* const Scrolls = "respitoScrolls";

// The program's windows and dialogs; the break notice, pop-ups and tool
// tips place themselves.
bool keptInWorkArea(const QWidget* widget) {
  if (!widget->isWindow() || widget->windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
  const Qt::WindowType type = widget->windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

bool frameKnown(const QWidget* window) { return window->frameGeometry() != window->geometry(); }

QMargins frameOf(const QWidget* window) {
  const QRect outer = window->frameGeometry(), inner = window->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// Before the window manager has framed a window, its frame is taken to be
// that of a window it framed already, or else a title bar and thin borders.
QMargins expectedFrame(const QWidget* window) {
  if (frameKnown(window)) return frameOf(window);
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != window && other->isVisible() && keptInWorkArea(other) && frameKnown(other)) return frameOf(other);
  const int border = 4;
  return {border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border, border, border};
}

QScrollArea* scrollingHolderOf(QWidget* content, QWidget* parent) {
  auto* scroller = new QScrollArea(parent);
  scroller->setObjectName(content->objectName() + "Scroller");
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  scroller->setWidget(content);
  return scroller;
}

// A dialog laid out in rows whose last row is a row of its own (the
// buttons: Save && Exit, OK, Close) keeps that row in sight below the rows
// that scroll.
QScrollArea* scrollAllButTheLastRow(QWidget* window) {
  auto* rows = qobject_cast<QBoxLayout*>(window->layout());
  if (rows == nullptr || rows->direction() != QBoxLayout::TopToBottom || rows->count() < 2 ||
      rows->itemAt(rows->count() - 1)->layout() == nullptr)
    return nullptr;
  auto* content = new QWidget;
  content->setObjectName(window->objectName() + "Rows");
  auto* scrolled = new QVBoxLayout(content);
  scrolled->setContentsMargins(0, 0, 0, 0);
  while (rows->count() > 1) {
    const int stretch = rows->stretch(0);
    QLayoutItem* item = rows->takeAt(0);
    if (QWidget* widget = item->widget()) {
      scrolled->addWidget(widget, stretch);
      delete item;
    } else if (QLayout* row = item->layout()) {
      row->setParent(nullptr);
      scrolled->addLayout(row, stretch);
    } else {
      scrolled->addItem(item);
    }
  }
  QScrollArea* holder = scrollingHolderOf(content, window);
  rows->insertWidget(0, holder, 1);
  rows->setSizeConstraint(QLayout::SetDefaultConstraint);
  return holder;
}

// The scroll area that holds what the window held.
QScrollArea* scrollContent(QWidget* window) {
  if (auto* main = qobject_cast<QMainWindow*>(window)) {
    QWidget* central = main->takeCentralWidget();
    if (central == nullptr) return nullptr;
    QScrollArea* holder = scrollingHolderOf(central, main);
    main->setCentralWidget(holder);
    return holder;
  }
  if (QScrollArea* holder = scrollAllButTheLastRow(window)) return holder;
  // All the window holds moves, as it stands, into the scrolled area: its
  // layout with the widgets in it, and what is placed by hand.
  auto* content = new QWidget;
  if (QLayout* layout = window->layout())
    content->setLayout(layout);
  else
    content->setMinimumSize(window->size());
  for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    const bool hidden = child->isHidden();
    child->setParent(content);
    child->setHidden(hidden);
  }
  auto* whole = new QVBoxLayout(window);
  whole->setContentsMargins(0, 0, 0, 0);
  QScrollArea* holder = scrollingHolderOf(content, window);
  whole->addWidget(holder);
  return holder;
}

void shrink(QWidget* window, const QSize& room) {
  if (!window->property(Scrolls).toBool()) {
    window->setProperty(Scrolls, true);
    // At once, not when a layout would show it, later: the window is
    // already on its way to the screen.
    if (QScrollArea* holder = scrollContent(window)) holder->show();
  }
  // A scroll bar takes room beside what scrolls.
  const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
  QSize size = window->size();
  if (size.height() > room.height()) size.rwidth() += bar;
  if (size.width() > room.width()) size.rheight() += bar;
  size = size.boundedTo(room);
  if (window->minimumSize() == window->maximumSize()) {
    window->setFixedSize(size);
  } else {
    window->setMinimumSize(window->minimumSize().boundedTo(size));
    window->resize(size);
  }
}

void fit(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  const QRect work = screen->availableGeometry();
  const QMargins frame = expectedFrame(window);
  const QSize room(work.width() - frame.left() - frame.right(), work.height() - frame.top() - frame.bottom());
  if (window->width() > room.width() || window->height() > room.height())
    shrink(window, room);
  else if (!window->isVisible() && !window->testAttribute(Qt::WA_Moved))
    return;  // the window manager places a window that fits
  const QRect outer = window->geometry().marginsAdded(frame);
  const QRect placed = FittedFrame(work, outer);
  if (placed.topLeft() != outer.topLeft()) window->move(placed.topLeft());
}

class WorkAreaKeeper : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* object, QEvent* event) override {
    const QEvent::Type type = event->type();
    // The window manager tells the frame after it has mapped the window,
    // also after its last move: the first paint or activation may be the
    // first event that knows it.
    if ((type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize && type != QEvent::Paint &&
         type != QEvent::WindowActivate) ||
        !object->isWidgetType())
      return false;
    auto* window = static_cast<QWidget*>(object);
    if (!keptInWorkArea(window)) return false;
    if (type == QEvent::Show) {
      window->setProperty(FramePending, true);
      fit(window);
    } else if (window->isVisible() && window->property(FramePending).toBool() && frameKnown(window)) {
      // Once framed, the window is fitted with its real frame; after that it
      // goes where the user moves it.
      window->setProperty(FramePending, false);
      QTimer::singleShot(0, window, [window] { fit(window); });
    }
    return false;
  }
};

}  // namespace

QRect FittedFrame(const QRect& workArea, const QRect& frame) {
  const QSize size = frame.size().boundedTo(workArea.size());
  const int x = qBound(workArea.left(), frame.left(), workArea.left() + workArea.width() - size.width());
  const int y = qBound(workArea.top(), frame.top(), workArea.top() + workArea.height() - size.height());
  return {QPoint(x, y), size};
}

void KeepWindowsInWorkArea() {
  static QPointer<WorkAreaKeeper> keeper;
  if (keeper != nullptr) return;
  keeper = new WorkAreaKeeper(qApp);
  qApp->installEventFilter(keeper);
}
