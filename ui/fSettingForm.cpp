#include "ui/fSettingForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cstdint>

#include "desktop/BreakClock.h"
#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "settings/Csetting.h"
#include "ui_fSettingForm.h"

TSettingForm* SettingForm = nullptr;

TSettingForm::TSettingForm(QWidget* parent)
    : QDialog(parent, DialogBorder | Qt::WindowStaysOnTopHint),
      StartTime(CurrentSession().Clock().StartTime()),
      Setting(&CurrentSession().Settings()),
      ui(new Ui::TSettingForm) {
  ui->setupUi(this);
  AutoRun1 = ui->AutoRun1;
  BreakIntervel = ui->BreakIntervel;
  AutoRun = ui->AutoRun;
  Delay = ui->Delay;
  StaticText2 = ui->StaticText2;
  IdleReset = ui->IdleReset;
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
  TimerTimeLeft = &CurrentSession().Clock().TickTimer();
  connect(&CurrentSession().Clock(), &BreakClock::TimeLeftChanged, this, Handled(this, &TSettingForm::showTimeLeft));

  setWindowTitle(tr("Setup"));
  // The box shows what the next login does, so that a first start, whose
  // record says 1 before any entry exists, does not claim an autorun.
  AutoRun->setChecked(Setting->AutoRunEntryExists());
  Delay->setValue(static_cast<int16_t>(Setting->Delay));
  IdleReset->setValue(Setting->IdleReset);
}

TSettingForm::~TSettingForm() {
  // The main window asks whether Setup is seen until it goes itself.
  if (SettingForm == this) SettingForm = nullptr;
}

void TSettingForm::ResetTimeLeft() { CurrentSession().Clock().ResetTimeLeft(); }

int64_t TSettingForm::TimeLeftMilliseconds() const { return CurrentSession().Clock().TimeLeftMilliseconds(); }

void TSettingForm::Button1Click() {
  const AnsiString text = FromQString(Delay->text());
  if (text.empty() || StrToInt(text) == 0) {
    ShowMessage(tr("Please set the interval of break correctly"));
    return;
  }
  Setting->Delay = StrToInt(text);
  Setting->AutoRun = AutoRun->isChecked() ? 1 : 0;
  Setting->IdleReset = IdleReset->value();
  Setting->Save();
  // The countdown and the period timer start together, also when the
  // interval stays as it was.
  CurrentSession().Clock().StartFreshPeriod();
  reject();
}

void TSettingForm::Button2Click() {
  AutoRun->setChecked(Setting->AutoRunEntryExists());
  Delay->setValue(Setting->Delay);
  IdleReset->setValue(Setting->IdleReset);
}

void TSettingForm::DelayChange() {
  const QString trimmed = ToQString(Trim(FromQString(Delay->text())));
  if (trimmed != Delay->text()) Delay->findChild<QLineEdit*>()->setText(trimmed);
}

void TSettingForm::TimerTimeLeftTimer() { CurrentSession().Clock().Tick(); }

void TSettingForm::showTimeLeft() {
  stTimeLeft->setText(tr("%1 later will have a break").arg(ToQString(DurationToStr(TimeLeftMilliseconds()))));
}

// The countdown ticks only while someone can see it.
void TSettingForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CurrentSession().Clock().SetSeenBy(this, true);
}

void TSettingForm::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  CurrentSession().Clock().SetSeenBy(this, false);
}

void TSettingForm::keyPressEvent(QKeyEvent* event) {
  if (!EscapePresses(event, Button2)) QDialog::keyPressEvent(event);
}
