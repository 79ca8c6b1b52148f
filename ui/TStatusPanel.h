// A panel of the status bar. Its message shows whole where it fits and ends
// in "…" where it does not; the whole wording is then its tooltip. A short
// message may stand for a longer one, which is its tooltip too. The whole
// wording is always the panel's accessible description.
#pragma once

#include <QLabel>

class TStatusPanel : public QLabel {
  Q_OBJECT
 public:
  explicit TStatusPanel(QWidget* parent = nullptr);

  // whole: the full wording, when shown is a shorter one.
  void SetMessage(const QString& shown, const QString& whole = QString());
  void ClearMessage() { SetMessage(QString()); }
  const QString& Shown() const { return shown_; }
  const QString& Whole() const { return whole_; }
  // True while the message is cut to the panel's width.
  bool Elided() const { return text() != shown_; }

  // Cuts the message to the panel's present width; a hidden panel hears of
  // a new width only when it shows.
  void Fit();

  // The message never widens the window: the panel takes the room it is given.
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString shown_;
  QString whole_;
};
