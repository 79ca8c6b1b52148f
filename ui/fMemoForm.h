// The memo editor: edits the memo of one day and slot.
#pragma once

#include <memory>

#include <QDate>
#include <QDialog>
#include <QString>

#include "platform/DateTime.h"

namespace Ui {
class TMemoForm;
}
class CDaybook;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

class TMemoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMemoForm(QWidget* parent = nullptr);
  ~TMemoForm() override;

  // The slot's time of day for DateTimePicker2.
  void SetTime(TDateTime time);
  // Asks whether the memo of a slot that another program changed meanwhile
  // is to be replaced; true for Yes. No is the default answer.
  bool AskToReplaceChangedMemo(const QDate& day, TDateTime timeOfDay);

  QDateEdit* DateTimePicker1;
  QPlainTextEdit* Memo1;
  QTimeEdit* DateTimePicker2;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  // The session's memo store.
  CDaybook* Memos;

 public slots:
  void Button1Click();
  // Saves the memo of the dialog's day and time.
  void Button3Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  TDateTime keyInstant() const;
  // The slot's memo in the store now; empty when it has none.
  QString storedMemo() const;
  std::unique_ptr<Ui::TMemoForm> ui;
  // The box's text and the slot's stored memo when the dialog opened.
  QString openedText_;
  QString openedMemo_;
};

extern TMemoForm* MemoForm;
