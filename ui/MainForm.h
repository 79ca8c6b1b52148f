// The main window: the day sheet, the status bar with the time left to the
// next break, the period timer, both menus and the tray icon.
#pragma once

#include <memory>
#include <optional>

#include <QMainWindow>
#include <QSystemTrayIcon>
#include <QDate>
#include <QList>
#include <QStringList>
#include <QTimer>

#include "desktop/Reminder.h"
#include "platform/DateTime.h"
#include "ui/TStatusPanel.h"

namespace Ui {
class TForm1;
}
class QAction;
class QCalendarWidget;
class QDateEdit;
class QLabel;
class QMenu;
class QStatusBar;
struct BreakEvent;
class TFindForm;
class TStatsForm;
class THelpForm;
class TImage;
class TStringGrid;
class DaySheet;
class TTimer;

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  void ShowDay(const TDateTime& date);
  bool NightView() const;
  // The sheet's day, view, shown texts and the row the next commit saves.
  DaySheet& Sheet() const;
  // When the notice shows and what it and the countdown say.
  Reminder& Notices() const;

  char TimeLabels[12][6];

  TImage* Image2;
  TImage* Image3;
  TImage* Image4;
  TImage* Image5;
  QDateEdit* DateTimePicker1;
  QCalendarWidget* MonthCalendar1;
  TStringGrid* StringGrid1;
  // "Also today: 09:30 Stand-up, All day: Holiday": others' events of the
  // day, below the grid; hidden when there are none.
  QLabel* AlsoToday;
  QStatusBar* StatusBar1;
  TStatusPanel* StatusPanel0;
  TStatusPanel* StatusPanel1;
  QSystemTrayIcon* TrayIcon1;
  QMenu* PopupMenu1;
  TTimer* Timer1;
  QAction* PauseBreak1;
  QAction* PauseBreak2;
  QAction* PauseForAnHour1;
  QAction* PauseForAnHour2;
  // "Pause for" and "Postpone Break": 1 in the tray's menu, 2 in the File menu.
  QMenu* PauseFor1;
  QMenu* PauseFor2;
  // Under "Pause for" while a timed pause runs, disabled: "Paused until 16:30".
  QAction* PausedUntil1;
  QAction* PausedUntil2;
  QMenu* PostponeBreak1;
  QMenu* PostponeBreak2;
  QAction* Output1;
  QAction* Find1;
  // "Add Memo for This Hour...": 1 in the File menu, 2 in the tray's menu.
  QAction* AddMemo1;
  QAction* AddMemo2;
  // Made at its first use.
  TFindForm* FindForm = nullptr;
  TStatsForm* StatsForm = nullptr;
  QAction* BreakStatistics1;
  THelpForm* HelpForm = nullptr;
  QAction* Setup1;
  QAction* CalendarSync1;
  QAction* Exit1;
  QAction* Contents1;
  QAction* SearchforHelpOn1;
  QAction* WebSiteOfRespito1;
  QAction* About1;
  QAction* Restore1;
  QAction* OutputMemos1;
  QAction* Setup2;
  QAction* Exit2;

 public slots:
  void FormCreate();
  void FormShow();
  void MonthCalendar1Click();
  void StringGrid1Click();
  void StringGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void StringGrid1DblClick();
  void Image4Click();
  void Image5Click();
  void Timer1Timer();
  void PauseBreak1Click();
  void PauseBreak2Click();
  // Breaks paused for an hour, ending by themselves.
  void PauseForAnHour1Click();
  void PauseForAnHour2Click();
  // Pauses for that long, or until the next day's working hours begin.
  void PauseForClick(int minutes);
  void PauseUntilTomorrowClick();
  // The notice hidden and shown again after that many minutes, or at the
  // next full hour for 0; the period runs on meanwhile.
  void PostponeBreakClick(int minutes);
  // The notice with the memo of the hour, unless a break's notice shows
  // already or breaks are paused; a notice with an hour's memo alone becomes
  // the break's.
  void ShowTheNotice();
  // At the start of an hour whose slot holds a memo, when Setup asks for
  // it: the notice with "10:00 memo" in place of the break's text, or in
  // its memo line while a break notice shows.
  void ShowTheHoursMemo(TDateTime hour);
  // The notice's own buttons and clicks, once it is made.
  void FollowTheNotice();
  void Setup1Click();
  void CalendarSync1Click();
  void Setup2Click();
  void Output1Click();
  void Find1Click();
  // The memo editor on the present hour's slot, with its memo; the day
  // sheet moves to that slot first.
  void AddMemo1Click();
  void AddMemo2Click();
  // The week of today in the break log, as a chart.
  void BreakStatistics1Click();
  void OutputMemos1Click();
  void Exit1Click();
  void Exit2Click();
  void Restore1Click();
  void WebSiteOfRespito1Click();
  void About1Click();
  void Contents1Click();
  void SearchforHelpOn1Click();
  // Picks the memo's day, in the night view for a night slot, and puts the
  // grid on its slot; the slot being typed into is saved first.
  void ShowMemoAt(TDateTime instant);
  // Draws in bold every day of the calendar's page, the days shown from the
  // months before and after included, that holds a memo.
  void MarkDaysWithMemos();
  // Fills the sheet anew with the key texts of the format settings in force.
  void ShowKeysOfTheFormats();
  // Shows what another program changed in the record file.
  void RecordFileChanged();
  // Shows the memos that a later start saved through this copy.
  void ShowHandedOverMemos();
  // What the break notice tells of the day: the memo of the present hour's
  // slot, or "Next: 14:00 …" with the day's next memo; empty when none is left.
  QString MemoForTheNotice() const;
  // Status panel 0 and the tray icon's tooltip, worked out now.
  void ShowTimeLeft();
  // The countdown ticks only while the window or Setup can be seen.
  void UpdateTicking();
  // Ctrl+Z in the grid: the memo that the last commit replaced or deleted
  // comes back, and is saved; after No to replacing another program's memo,
  // the text typed comes back into its slot, not yet saved.
  void UndoLastCommit();
  // Every way out saves the slot being typed first. When that fails, one
  // question with the reason: quitting anyway keeps the memo for the next
  // start; false when the program stays, the text still in its slot.
  bool CommitBeforeQuitting();
  // The end of the session, Ctrl+C in a terminal or respito --quit (an
  // installer about to replace the program): the slot being typed is
  // saved, without a question, or kept for the next start when it cannot
  // be, and the window closes. The exit code: 1 when the memo is lost.
  int QuitOnSignal();
  // At the first show: the memos that could not be saved when the program
  // last ended are offered back, one question each, once the record file
  // can be written.
  void OfferUnsavedMemos();
  // The display is gone and the program is about to end: the slot being
  // typed goes to the file through the store alone, no widget changed.
  void SavePendingSlotAtOnce() noexcept;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void fitCalendar();
  // The parts of the constructor: the form description's components under
  // their names, the status bar, the tray icon with its menu, the countdown,
  // the day sheet's events, the names a screen reader says, the menus.
  void takeComponents();
  void makeStatusBar();
  void followTheReminder();
  // A failed calendar sync says why in the status bar and the tray.
  void followTheSync();
  void makeTray();
  // The submenus that the tray's menu and the File menu both hold.
  void makeBreakMenus();
  QMenu* makePauseForMenu(QMenu* into, QAction* before, QAction* anHour, const QString& suffix);
  QMenu* makePostponeMenu(QMenu* into, QAction* before, const QString& suffix);
  // Postponing needs a notice that shows or waits.
  void enablePostponing();
  void followTheBreakClock();
  // The pause marks of both menus: Pause Break, the length chosen and when
  // it ends.
  void showThePause();
  void connectTheSheet();
  void nameForScreenReaders();
  void connectTheMenus();
  void setCountdownAccessibleText(const QString& words);
  // A panel's message, shown whole where the window's width allows; whole
  // is its full wording when shown is a shorter one.
  void showStatus(TStatusPanel* panel, const QString& shown, const QString& whole = QString());
  void fitStatusPanels();
  void loadLabels(bool night);
  void showLabels();
  void refillSheet();
  // Night slots after midnight belong to the morning after the picked day.
  int dayOffsetOf(int row) const;
  // The sheet date is the hidden picker's and the sheet's.
  void setSheetDate(const QDate& day);
  TDateTime slotOf(const TDateTime& date, int row) const;
  // The memo cell as the store had it, and what the grid showed there.
  void showCell(int row, const QString& text);
  // Others' events of the day shown: in the tooltips of their hours' slots
  // and in the line below the grid.
  void showPeerEvents(const QDate& day);
  void showPeerEventsOfTheSheet();
  QString storedText(const TDateTime& date, int row) const;
  // Of the sheet date.
  QString storedText(int row) const;
  // Puts what other programs changed into every cell not being typed.
  void showOutsideChanges();
  // Saves the slot's text when it differs from what the grid showed; when
  // another program changed the slot meanwhile, it asks first, or with no
  // one to ask the typed text wins.
  void commitRow(int row, bool asking = true);
  // asked tells whether the failed save's question was asked.
  bool commitBeforeQuitting(bool& asked);
  // The end of the session waits for no answer: the slot being typed is saved,
  // or kept for the next start. False when it is lost.
  bool saveOrKeepAtSessionEnd();
  // The text of the slot being typed goes to the memos kept for the next
  // start; false when no folder would take it.
  bool keepPendingSlot() noexcept;
  void trayActivated(QSystemTrayIcon::ActivationReason reason);

  std::unique_ptr<Ui::TForm1> ui;
  QTimer trayClick_;
  bool shown_ = false;
  bool closeConfirmed_ = false;
  bool pickedBySelection_ = false;
  bool pauseFailureShown_ = false;
  // What the last calendar sync failed with; empty after one that succeeded.
  QString syncStatus_;
  QString syncPanel_;
  // Draws the notice that the reminder decided on.
  void drawNotice(const Reminder::Notice& notice);
};

extern TForm1* Form1;
