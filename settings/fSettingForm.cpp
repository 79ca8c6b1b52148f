#include "settings/fSettingForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cstdint>

#include "settings/Csetting.h"
#include "ui/Forms.h"
#include "ui/MainForm.h"
#include "ui_fSettingForm.h"

TSettingForm* SettingForm = nullptr;

TSettingForm::TSettingForm(QWidget* parent)
    : QDialog(parent, DialogBorder | Qt::WindowStaysOnTopHint),
      ui(new Ui::TSettingForm) {
  ui->setupUi(this);
  AutoRun1 = ui->AutoRun1;
  BreakIntervel = ui->BreakIntervel;
  AutoRun = ui->AutoRun;
  Delay = ui->Delay;
  StaticText2 = ui->StaticText2;
  stTimeLeft = ui->stTimeLeft;
  Button1 = ui->Button1;
  Button2 = ui->Button2;
  // The first of the tab order has the focus when the dialog opens.
  Button1->setFocus();
  // One size, like the other dialogs: window managers then offer no
  // maximise and no resizing.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // Typing is not for this field; the spin buttons and arrow keys set it.
  Delay->findChild<QLineEdit*>()->setReadOnly(true);
  connect(Button1, &QPushButton::clicked, this, Handled(this, &TSettingForm::Button1Click));
  connect(Button2, &QPushButton::clicked, this, Handled([this] {
            Button2Click();
            reject();
          }));
  connect(Delay, &QSpinBox::textChanged, this, Handled(this, &TSettingForm::DelayChange));
  TimerTimeLeft = new TTimer(1000, true, this);
  TimerTimeLeft->setObjectName("TimerTimeLeft");
  connect(TimerTimeLeft, &QTimer::timeout, this, Handled(this, &TSettingForm::TimerTimeLeftTimer));

  setWindowTitle("Setup");
  Setting = new CSetting;
  StartTime = Now();
  AutoRun->setChecked(Setting->AutoRun != 0);
  Delay->setValue(static_cast<int16_t>(Setting->Delay));
}

TSettingForm::~TSettingForm() {
  delete Setting;
}

void TSettingForm::ResetTimeLeft() { StartTime = Now(); }

void TSettingForm::Button1Click() {
  const AnsiString text = FromQString(Delay->text());
  if (text.empty() || StrToInt(text) == 0) {
    ShowMessage("Please set the interval of break correctly");
    return;
  }
  Setting->Delay = StrToInt(text);
  Setting->AutoRun = AutoRun->isChecked() ? 1 : 0;
  Setting->Save();
  StartTime = Now();
  reject();
}

void TSettingForm::Button2Click() {
  AutoRun->setChecked(Setting->AutoRun != 0);
  Delay->setValue(Setting->Delay);
}

void TSettingForm::DelayChange() {
  const QString trimmed = ToQString(Trim(FromQString(Delay->text())));
  if (trimmed != Delay->text()) Delay->findChild<QLineEdit*>()->setText(trimmed);
}

void TSettingForm::TimerTimeLeftTimer() {
  const TDateTime now = Now();
  // The period in seconds is taken as an unsigned 32-bit number, and the
  // factor of a second is held in extended precision, as the countdown
  // has always computed it.
  const uint32_t seconds = static_cast<uint32_t>(Setting->Delay) * 60u;
  const long double secondInDays = 1.0L / 86400;
  const double period = static_cast<double>(seconds * secondInDays);
  const double end = StartTime + period;
  const double left = end - now;
  stTimeLeft->setText(ToQString(TimeToStr(left) + " later will have a break"));
  if (Form1 != nullptr)
    Form1->StatusPanel0->setText(ToQString(TimeToStr(left) + (Form1->PauseBreak1->isChecked() ? "(Pausing)" : "")));
}

void TSettingForm::keyPressEvent(QKeyEvent* event) {
  if (!EscapePresses(event, Button2)) QDialog::keyPressEvent(event);
}
