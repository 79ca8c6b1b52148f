/*
 * Keeps the full message apart from the label's text, so each resize cuts afresh from the
 * original, not from an already cut text.
 */
#include "ui/TStatusPanel.h"

#include <QResizeEvent>

TStatusPanel::TStatusPanel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void TStatusPanel::SetMessage(const QString& shown, const QString& whole) {
  shown_ = shown;
  whole_ = whole.isEmpty() ? shown : whole;
  Fit();
}

QSize TStatusPanel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

void TStatusPanel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void TStatusPanel::Fit() {
  // The contents rectangle leaves out the frame but not the label's margin: 100 wide with margin 2
  // gives 96.
  const int room = contentsRect().width() - 2 * margin();
  const QString fitting = fontMetrics().horizontalAdvance(shown_) <= room
                              ? shown_
                              : fontMetrics().elidedText(shown_, Qt::ElideRight, qMax(room, 0));
  if (text() != fitting) setText(fitting);
  const QString tip = fitting != whole_ ? whole_ : QString();
  if (toolTip() != tip) setToolTip(tip);
  if (accessibleDescription() != whole_) setAccessibleDescription(whole_);
}
