#include "ui/fMemoForm.h"

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "store/Cdaybook.h"
#include "ui/Forms.h"
#include "ui_fMemoForm.h"

TMemoForm* MemoForm = nullptr;

TMemoForm::TMemoForm(QWidget* parent) : QDialog(parent), ui(new Ui::TMemoForm) {
  ui->setupUi(this);
  DateTimePicker1 = ui->DateTimePicker1;
  Memo1 = ui->Memo1;
  DateTimePicker2 = ui->DateTimePicker2;
  Button1 = ui->Button1;
  Button2 = ui->Button2;
  Button3 = ui->Button3;
  // The first of the tab order has the focus when the dialog opens.
  Memo1->setFocus();
  // Tab moves on as in every dialog; Ctrl+Tab types a tab.
  Memo1->setTabChangesFocus(true);
  Memo1->installEventFilter(this);
  connect(Button1, &QPushButton::clicked, this, Handled(this, &TMemoForm::Button1Click));
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button3, &QPushButton::clicked, this, Handled(this, &TMemoForm::Button3Click));
  Memos = new CDaybook;
}

TMemoForm::~TMemoForm() {
  delete Memos;
}

void TMemoForm::SetTime(TDateTime time) {
  int hour, minute, second, millisecond;
  DecodeTime(time, hour, minute, second, millisecond);
  DateTimePicker2->setTime(QTime(hour, minute, second, millisecond));
}

void TMemoForm::Button3Click() {
  const TDateTime day = StrToDateTime(DateToStr(DateOf(DateTimePicker1->date())));
  const QTime time = DateTimePicker2->time();
  const TDateTime timeOfDay =
      StrToDateTime(TimeToStr(EncodeTime(time.hour(), time.minute(), time.second(), time.msec())));
  const TDateTime key = day + timeOfDay;
  const AnsiString text = FromQString(Memo1->toPlainText());
  if (!text.empty())
    Memos->SetMemo(StrToDateTime(DateTimeToStr(key)), text);
  else
    Memos->DeleteMemo(key);
  Memos->SaveToDisk();
}

void TMemoForm::Button1Click() {
  Button3Click();
  reject();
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
