#include "ui/fMemoForm.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimeEdit>

#include "desktop/DaySheet.h"
#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "store/Cdaybook.h"
#include "store/Slots.h"
#include "ui_fMemoForm.h"

TMemoForm* MemoForm = nullptr;

TMemoForm::TMemoForm(QWidget* parent) : QDialog(parent), ui(new Ui::TMemoForm) {
  ui->setupUi(this);
  DateTimePicker1 = ui->DateTimePicker1;
  // The days the record file holds whole, as the calendar offers them; the
  // edit's own range would start at 1752-09-14.
  DateTimePicker1->setDateRange(QDate(1, 1, 2), QDate(9999, 12, 31));
  Memo1 = ui->Memo1;
  DateTimePicker2 = ui->DateTimePicker2;
  Button1 = ui->Button1;
  Button2 = ui->Button2;
  Button3 = ui->Button3;
  // Tab moves on as in every dialog; Ctrl+Tab types a tab.
  Memo1->setTabChangesFocus(true);
  Memo1->installEventFilter(this);
  connect(Button1, &QPushButton::clicked, this, Handled(this, &TMemoForm::Button1Click));
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button3, &QPushButton::clicked, this, Handled(this, &TMemoForm::Button3Click));
  Memos = &CurrentSession().Memos();
}

TMemoForm::~TMemoForm() = default;

void TMemoForm::SetTime(TDateTime time) {
  int hour, minute, second, millisecond;
  DecodeTime(time, hour, minute, second, millisecond);
  DateTimePicker2->setTime(QTime(hour, minute, second, millisecond));
}

TDateTime TMemoForm::keyInstant() const {
  const QTime time = DateTimePicker2->time();
  return KeyInstantOf(DateOf(DateTimePicker1->date()),
                      EncodeTime(time.hour(), time.minute(), time.second(), time.msec()));
}

QString TMemoForm::storedMemo() const {
  const CTimeText* memo = Memos->Find(keyInstant());
  return ToQString(memo != nullptr ? memo->Text : AnsiString());
}

void TMemoForm::Button3Click() { CurrentSession().SaveMemo(keyInstant(), FromQString(Memo1->toPlainText())); }

// Only a change is written: OK on a memo left as it opened must not put its
// old text over what another program wrote meanwhile. A text the grid brought
// unsaved is a change too.
void TMemoForm::Button1Click() {
  if (Memo1->toPlainText() != openedText_ || openedText_ != openedMemo_) {
    const QTime time = DateTimePicker2->time();
    const DaySheet::Outcome outcome = CurrentSession().Sheet().Commit(
        DateTimePicker1->date(), EncodeTime(time.hour(), time.minute(), time.second(), time.msec()), openedMemo_,
        Memo1->toPlainText(), [this](const QDate& day, TDateTime timeOfDay) {
          return AskToReplaceChangedMemo(day, timeOfDay);
        });
    if (outcome == DaySheet::Outcome::Refused) return;
  }
  reject();
}

bool TMemoForm::AskToReplaceChangedMemo(const QDate& day, TDateTime timeOfDay) {
  int hour, minute, second, millisecond;
  DecodeTime(timeOfDay, hour, minute, second, millisecond);
  const QString slot = ToQString(DateToStr(DateOf(day))) + " " + QTime(hour, minute).toString("HH:mm");
  return MessageBox(tr("Another program has changed the memo of %1 meanwhile.\nReplace it with yours?").arg(slot),
                    windowTitle(), MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

// Every opening starts in the text, at its end, wherever the last one left
// the focus: a key typed must never press a button or reach the grid.
void TMemoForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  openedText_ = Memo1->toPlainText();
  try {
    openedMemo_ = storedMemo();
  } catch (const std::exception&) {
    // A slot whose key does not read cannot be saved either; the save says why.
    openedMemo_ = openedText_;
  }
  Memo1->setFocus();
  Memo1->moveCursor(QTextCursor::End);
}

// Escape must never throw away a long memo: no button of the editor is bound to it.
bool TMemoForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
      Memo1->insertPlainText("\t");
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TMemoForm::keyPressEvent(QKeyEvent* event) {
  if (!EscapePresses(event, nullptr)) QDialog::keyPressEvent(event);
}
