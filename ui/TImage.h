// A picture that can be clicked, and, made a button, pressed from the
// keyboard and named for a screen reader.
#pragma once

#include <QLabel>
#include <QMouseEvent>

class TImage : public QLabel {
  Q_OBJECT
  Q_CLASSINFO("AccessibleRole", "Graphic")
 public:
  using QLabel::QLabel;
  // Reached by Tab, pressed by Space or Enter, and spoken as a button.
  void MakeButton(const QString& name);

 public slots:
  void Press() { emit Click(); }

 signals:
  void Click();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Click();
    QLabel::mouseReleaseEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};
