// The Setup dialog: the break interval, the time away that counts as a
// break, and the autorun switch; it shows the countdown to the next break.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QDialog>

#include <cstdint>

#include "platform/DateTime.h"

namespace Ui {
class TSettingForm;
}
class CSetting;
struct SettingOption;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class TTimer;

class TSettingForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSettingForm(QWidget* parent = nullptr);
  ~TSettingForm() override;

  // The countdown is the session's break clock; these hand on to it.
  void ResetTimeLeft();
  // What is left of the period: negative once it has run over.
  int64_t TimeLeftMilliseconds() const;
  const TDateTime& StartTime;
  // The session's settings, which Save && Exit writes.
  CSetting* Setting;

  QGroupBox* AutoRun1;
  QGroupBox* BreakIntervel;
  QCheckBox* AutoRun;
  // The interval field with its spin buttons, which alone change it.
  QSpinBox* Delay;
  QLabel* StaticText2;
  QSpinBox* IdleReset;
  // The unit beside IdleReset.
  QLabel* StaticText3;
  QLabel* stTimeLeft;
  // Breaks only in working hours: the switch, start and end, and the days
  // from Monday on.
  QGroupBox* WorkingHoursBox;
  QCheckBox* WorkOnly;
  QTimeEdit* WorkFrom;
  QTimeEdit* WorkTo;
  QCheckBox* WorkDay[7];
  // Whether a full-screen window or a meeting holds the notice back.
  QCheckBox* HoldBreaks;
  // The notice with each hour's memo when the hour begins.
  QCheckBox* HourMemos;
  QPushButton* Button1;
  QPushButton* Button2;
  TTimer* TimerTimeLeft;

 public slots:
  void Button1Click();
  void Button2Click();
  void DelayChange();
  // One tick of the countdown: the time left shown here and in the main
  // window, and the away watch asked.
  void TimerTimeLeftTimer();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void showTimeLeft();
  bool autoRunOffered() const;
  void showAutoRun();
  void showDelay();
  bool showingDelay_ = false;
  // "1 Minute" beside a 1, and no unit beside "Off".
  void showUnits();
  void makeWorkingHoursRows();
  void bindOptions();
  void fitSwitchText(QCheckBox* box);
  // The rows as the settings hold them, and back.
  void showOptions();
  void takeOptions();
  // The days and which rows of the working hours can be changed.
  void showWorkingHours();
  std::vector<std::pair<const SettingOption*, QCheckBox*>> switches_;
  std::vector<std::pair<const SettingOption*, QSpinBox*>> counts_;
  std::vector<std::pair<const SettingOption*, QTimeEdit*>> times_;
  std::unique_ptr<Ui::TSettingForm> ui;
};

extern TSettingForm* SettingForm;
