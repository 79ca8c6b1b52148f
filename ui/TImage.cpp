#include "ui/TImage.h"

#include <QAccessible>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

void TImage::MakeButton(const QString& name) {
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(name);
  setProperty("accessibleRole", QAccessible::Button);
}

void TImage::keyPressEvent(QKeyEvent* event) {
  const bool presses = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (focusPolicy() != Qt::NoFocus && presses && event->modifiers() == Qt::NoModifier) {
    event->accept();
    emit Click();
    return;
  }
  QLabel::keyPressEvent(event);
}

void TImage::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  // A picture draws no focus of its own; without this a keyboard user could
  // not tell where the focus is.
  QStylePainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
