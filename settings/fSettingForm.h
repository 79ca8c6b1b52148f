// The Setup dialog: the break interval and the autorun switch; it also
// carries the countdown to the next break.
#pragma once

#include <memory>

#include <QDialog>

#include <cstdint>

#include "platform/DateTime.h"

namespace Ui {
class TSettingForm;
}
class CSetting;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TTimer;

class TSettingForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSettingForm(QWidget* parent = nullptr);
  ~TSettingForm() override;

  void ResetTimeLeft();
  // What is left of the period: negative once it has run over.
  int64_t TimeLeftMilliseconds() const;

  TDateTime StartTime = 0;
  // Where the period began on the monotonic clock, which the countdown and
  // the period timer share.
  int64_t PeriodStart = 0;
  CSetting* Setting;

  QGroupBox* AutoRun1;
  QGroupBox* BreakIntervel;
  QCheckBox* AutoRun;
  // The interval field with its spin buttons, which alone change it.
  QSpinBox* Delay;
  QLabel* StaticText2;
  QSpinBox* IdleReset;
  QLabel* stTimeLeft;
  QPushButton* Button1;
  QPushButton* Button2;
  TTimer* TimerTimeLeft;

 public slots:
  void Button1Click();
  void Button2Click();
  void DelayChange();
  void TimerTimeLeftTimer();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::unique_ptr<Ui::TSettingForm> ui;
};

extern TSettingForm* SettingForm;
