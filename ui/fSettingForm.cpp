#include "ui/fSettingForm.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <algorithm>
#include <cstdint>

#include "desktop/BreakClock.h"
#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "desktop/StartEntry.h"
#include "platform/Translate.h"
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
  StaticText3 = ui->StaticText3;
  stTimeLeft = ui->stTimeLeft;
  Button1 = ui->Button1;
  Button2 = ui->Button2;
  HoldBreaks = ui->HoldBreaks;
  HourMemos = ui->HourMemos;
  makeWorkingHoursRows();
  fitSwitchText(HoldBreaks);
  bindOptions();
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
  // The first step away from a stored interval that Setup does not offer
  // brings the spin buttons back to their range.
  connect(Delay, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
    if (!showingDelay_ && value != Setting->Delay) Delay->setRange(MinimumDelay, MaximumDelay);
  });
  for (QSpinBox* minutes : {Delay, IdleReset})
    connect(minutes, &QSpinBox::valueChanged, this, &TSettingForm::showUnits);
  TimerTimeLeft = &CurrentSession().Clock().TickTimer();
  connect(&CurrentSession().Clock(), &BreakClock::TimeLeftChanged, this, Handled(this, &TSettingForm::showTimeLeft));

  setWindowTitle(tr("Setup"));
  if (!autoRunOffered()) {
    AutoRun->setEnabled(false);
    AutoRun->setToolTip(tr("This system offers no start at login."));
  }
  showAutoRun();
  showDelay();
  showOptions();
  showUnits();
}

void TSettingForm::showUnits() {
  StaticText2->setText(ToQString(Translate("TSettingForm", "Minute(s)", nullptr, Delay->value())));
  StaticText3->setText(ToQString(Translate("TSettingForm", "Minute(s)", nullptr, IdleReset->value())));
  StaticText3->setVisible(IdleReset->value() != IdleReset->minimum());
}

// Each option of the settings' table that has a check box, a spin box or a
// time field of its name here is shown and saved by it. The rows of the .ui
// file come after the working hours in the tab order as they were made.
void TSettingForm::bindOptions() {
  for (const SettingOption& option : CSetting::Options()) {
    if (auto* box = option.IsSwitch() ? findChild<QCheckBox*>(option.Name) : nullptr) {
      switches_.push_back({&option, box});
    } else if (auto* minutes = findChild<QSpinBox*>(option.Name)) {
      minutes->setRange(option.Minimum, option.Maximum);
      counts_.push_back({&option, minutes});
    } else if (auto* time = findChild<QTimeEdit*>(option.Name)) {
      times_.push_back({&option, time});
    }
  }
}

// Longer than the rows above are wide: two lines, broken at the blank
// nearest the middle, rather than a dialog widened for one line.
void TSettingForm::fitSwitchText(QCheckBox* box) {
  const QString text = box->text();
  box->setAccessibleName(text);
  if (box->sizeHint().width() > WorkingHoursBox->sizeHint().width()) {
    const int middle = text.size() / 2;
    const int before = text.lastIndexOf(' ', middle), after = text.indexOf(' ', middle);
    const int at = after < 0 || (before >= 0 && middle - before <= after - middle) ? before : after;
    if (at > 0) box->setText(text.left(at) + '\n' + text.mid(at + 1));
  }
}

void TSettingForm::showOptions() {
  for (const auto& [option, box] : switches_) box->setChecked(Setting->*option->Value == 1);
  for (const auto& [option, minutes] : counts_) minutes->setValue(Setting->*option->Value);
  // An end at midnight, 1440, shows as 00:00.
  for (const auto& [option, time] : times_) {
    const int32_t value = option->Clamped(Setting->*option->Value);
    time->setTime(QTime(value / 60 % 24, value % 60));
  }
  showWorkingHours();
}

void TSettingForm::takeOptions() {
  for (const auto& [option, box] : switches_) Setting->*option->Value = box->isChecked() ? 1 : 0;
  for (const auto& [option, minutes] : counts_) Setting->*option->Value = minutes->value();
  for (const auto& [option, time] : times_) Setting->*option->Value = time->time().hour() * 60 + time->time().minute();
}

void TSettingForm::makeWorkingHoursRows() {
  WorkingHoursBox = new QGroupBox(tr("Working hours"), this);
  WorkingHoursBox->setObjectName("WorkingHoursBox");
  auto* rows = new QVBoxLayout(WorkingHoursBox);
  WorkOnly = new QCheckBox(tr("Remind only in working hours"), WorkingHoursBox);
  WorkOnly->setObjectName("WorkOnly");
  rows->addWidget(WorkOnly);
  auto* times = new QHBoxLayout;
  WorkFrom = new QTimeEdit(WorkingHoursBox);
  WorkFrom->setObjectName("WorkFrom");
  WorkFrom->setAccessibleName(tr("Start of working hours"));
  auto* to = new QLabel(tr("to"), WorkingHoursBox);
  WorkTo = new QTimeEdit(WorkingHoursBox);
  WorkTo->setObjectName("WorkTo");
  WorkTo->setAccessibleName(tr("End of working hours"));
  // The day sheet's way of writing the hours, whatever the locale's.
  for (QTimeEdit* edit : {WorkFrom, WorkTo}) edit->setDisplayFormat("HH:mm");
  times->addWidget(WorkFrom);
  times->addWidget(to);
  times->addWidget(WorkTo);
  times->addStretch(1);
  rows->addLayout(times);
  auto* days = new QGridLayout;
  const QLocale locale;
  // Day 0 is Monday, while QLocale counts Monday as 1, hence day + 1 for names and object names.
  // Four boxes fill a row: Thursday (3) ends the first, Friday (4) starts the second and Sunday
  // (6) lands in its third column.
  for (int day = 0; day < 7; ++day) {
    WorkDay[day] = new QCheckBox(locale.dayName(day + 1, QLocale::ShortFormat), WorkingHoursBox);
    WorkDay[day]->setObjectName(QString("WorkDay%1").arg(day + 1));
    WorkDay[day]->setAccessibleName(locale.dayName(day + 1, QLocale::LongFormat));
    days->addWidget(WorkDay[day], day / 4, day % 4);
  }
  rows->addLayout(days);
  auto* setup = static_cast<QBoxLayout*>(layout());
  setup->insertWidget(setup->indexOf(ui->IdleResetBox) + 1, WorkingHoursBox);
  // Follows the user's clicks on the switch. It changes only what can be edited; the times and
  // ticks keep their values while greyed out.
  const auto enable = [this](bool on) {
    for (QWidget* row : std::initializer_list<QWidget*>{WorkFrom, WorkTo}) row->setEnabled(on);
    for (QCheckBox* day : WorkDay) day->setEnabled(on);
  };
  connect(WorkOnly, &QCheckBox::toggled, this, enable);
  // setTabOrder links two widgets at a time, so the chain runs from IdleReset through the switch
  // and both times to the seven days. makeHoldBreaksRow carries on from the last day.
  QWidget* previous = IdleReset;
  for (QWidget* next : std::initializer_list<QWidget*>{WorkOnly, WorkFrom, WorkTo}) {
    setTabOrder(previous, next);
    previous = next;
  }
  for (QCheckBox* day : WorkDay) {
    setTabOrder(previous, day);
    previous = day;
  }
}

void TSettingForm::showWorkingHours() {
  const WorkingHours hours = Setting->Hours();
  for (int day = 0; day < 7; ++day) WorkDay[day]->setChecked((hours.Days() & (MondayBit << day)) != 0);
  for (QWidget* row : std::initializer_list<QWidget*>{WorkFrom, WorkTo}) row->setEnabled(hours.On());
  for (QCheckBox* day : WorkDay) day->setEnabled(hours.On());
}

// Defined here because the unique_ptr can delete the form only where Ui::TSettingForm is a
// complete type.
TSettingForm::~TSettingForm() {
  // The main window asks whether Setup is seen until it goes itself.
  if (SettingForm == this) SettingForm = nullptr;
}

void TSettingForm::ResetTimeLeft() { CurrentSession().Clock().ResetTimeLeft(); }

int64_t TSettingForm::TimeLeftMilliseconds() const { return CurrentSession().Clock().TimeLeftMilliseconds(); }

void TSettingForm::Button1Click() {
  const AnsiString text = FromQString(Delay->text());
  if (text.empty() || StrToInt(text) == 0) {
    ShowMessage(tr("Please set the interval of break correctly"), MB_ICONWARNING);
    return;
  }
  Setting->Delay = StrToInt(text);
  // Where no entry can be made, what was stored stays.
  if (autoRunOffered()) Setting->AutoRun = AutoRun->isChecked() ? 1 : 0;
  int32_t days = 0;
  for (int day = 0; day < 7; ++day)
    if (WorkDay[day]->isChecked()) days |= MondayBit << day;
  if (WorkOnly->isChecked() && days == 0) {
    ShowMessage(tr("Please choose at least one working day"), MB_ICONWARNING);
    return;
  }
  takeOptions();
  // Days left unticked while off keep what was stored.
  if (days != 0) Setting->WorkDays = days;
  Setting->Save();
  // The countdown and the period timer start together, also when the
  // interval stays as it was.
  CurrentSession().Clock().StartFreshPeriod();
  CurrentSession().Clock().FollowWorkingHours();
  reject();
}

bool TSettingForm::autoRunOffered() const {
  const std::shared_ptr<const StartEntry>& entry = CurrentSession().System().StartAtLogin;
  return entry != nullptr && entry->Offered();
}

// A box that cannot be ticked does not claim an entry that is not there.
void TSettingForm::showAutoRun() { AutoRun->setChecked(autoRunOffered() && Setting->AutoRun != 0); }

void TSettingForm::Button2Click() {
  showAutoRun();
  showDelay();
  showOptions();
}

// An interval stored by hand beyond what the spin buttons offer, 0 or 2000,
// shows as it is, so that opening Setup and leaving it changes nothing.
void TSettingForm::showDelay() {
  showingDelay_ = true;
  Delay->setRange(std::min(MinimumDelay, Setting->Delay), std::max(MaximumDelay, Setting->Delay));
  Delay->setValue(Setting->Delay);
  showingDelay_ = false;
}

// Strips blanks around the spin box's text. Text that has none is left alone, so a further call
// caused by the write itself finds nothing to do and ends.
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

// Undoes the entry made in showEvent, under the same key, this; without it the clock would go on
// counting a hidden dialog as a viewer.
void TSettingForm::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  CurrentSession().Clock().SetSeenBy(this, false);
}

// Keys that EscapePresses does not take go on to QDialog, which keeps its usual handling.
void TSettingForm::keyPressEvent(QKeyEvent* event) {
  if (!EscapePresses(event, Button2)) QDialog::keyPressEvent(event);
}
