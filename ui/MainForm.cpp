#include "ui/MainForm.h"

#include <QActionGroup>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QTextCharFormat>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimeEdit>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "desktop/BreakClock.h"
#include "desktop/DaySheet.h"
#include "desktop/HourWatch.h"
#include "desktop/RecordFileWatch.h"
#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "desktop/UnsavedMemos.h"
#include "desktop/sync/Subscriptions.h"
#include "desktop/sync/CalendarSync.h"
#include "platform/AnsiText.h"
#include "platform/Application.h"
#include "platform/FileStream.h"
#include "settings/Csetting.h"
#include "store/BreakLog.h"
#include "store/Cdaybook.h"
#include "store/Slots.h"
#include "ui/TImage.h"
#include "ui/TStringGrid.h"
#include "ui/fAboutForm.h"
#include "ui/fBreakForm.h"
#include "ui/fFindForm.h"
#include "ui/fHelpForm.h"
#include "ui/fMemoForm.h"
#include "ui/fOutputForm.h"
#include "ui/fSettingForm.h"
#include "ui/fStatsForm.h"
#include "ui/fSyncForm.h"
#include "ui_MainForm.h"

TForm1* Form1 = nullptr;

namespace {


// The night sheet: a dark grid, so that a glance tells which view is up.
const QColor NightCells(0x1f, 0x2a, 0x44);
const QColor NightLabelsColour(0x2c, 0x3b, 0x5e);
const QColor NightText(0xf2, 0xf2, 0xf2);

constexpr int PageDays = 49;

// A memo from 00:00 to 06:59 shows in the night view of the evening before,
// and marks that day instead of its own. The memos of a page lie together in
// the list, newest first, and are told by their key's date text, so that only
// they are read as instants; the walk ends at the first memo older than the page.
void countEarlyMemos(const CDaybook& store, int64_t first, const int counts[PageDays + 1], int early[PageDays + 1]) {
  std::vector<AnsiString> dateTexts(PageDays + 1);
  std::unordered_map<std::string_view, int> dayOfText;
  std::vector<std::size_t> lengths;
  for (int day = 0; day <= PageDays; ++day) {
    if (counts[day] == 0) continue;
    dateTexts[day] = DateToStr(static_cast<TDateTime>(first + day), store.KeyFormat());
    dayOfText.emplace(dateTexts[day], day);
    if (std::find(lengths.begin(), lengths.end(), dateTexts[day].size()) == lengths.end())
      lengths.push_back(dateTexts[day].size());
  }
  bool inside = false;
  TDateTime instant = 0;
  for (const CTimeText* entry = store.Head->Next; entry != nullptr; entry = entry->Next) {
    const std::string_view key = entry->Time;
    int day = -1;
    for (std::size_t length : lengths) {
      if (key.size() < length || (key.size() > length && key[length] != ' ')) continue;
      const auto found = dayOfText.find(key.substr(0, length));
      if (found != dayOfText.end()) {
        day = found->second;
        break;
      }
    }
    if (day < 0) {
      if (inside && TryStrToDateTime(entry->Time, instant, store.KeyFormat()) && instant < first) break;
      continue;
    }
    inside = true;
    if (!TryStrToDateTime(entry->Time, instant, store.KeyFormat())) continue;
    int hour, minute, second, millisecond;
    DecodeTime(instant, hour, minute, second, millisecond);
    if (IsSmallHour(hour)) ++early[day];
  }
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui(new Ui::TForm1) {
  ui->setupUi(this);
  // A title bar with the window menu, minimise and close: no maximise, since
  // the sheet has one size.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  takeComponents();
  makeStatusBar();
  followTheReminder();
  makeTray();
  followTheSync();
  makeBreakMenus();
  followTheBreakClock();
  connectTheSheet();
  nameForScreenReaders();
  connectTheMenus();
  loadLabels(false);
  FormCreate();
  setFixedSize(sizeHint());
}

void TForm1::takeComponents() {
  Image2 = ui->Image2;
  Image3 = ui->Image3;
  Image4 = ui->Image4;
  Image5 = ui->Image5;
  DateTimePicker1 = ui->DateTimePicker1;
  MonthCalendar1 = ui->MonthCalendar1;
  StringGrid1 = ui->StringGrid1;
  AlsoToday = ui->AlsoToday;
  StatusBar1 = ui->StatusBar1;
  PauseBreak1 = ui->PauseBreak1;
  PauseBreak2 = ui->PauseBreak2;
  PauseForAnHour1 = ui->PauseForAnHour1;
  PauseForAnHour2 = ui->PauseForAnHour2;
  Output1 = ui->Output1;
  Find1 = ui->Find1;
  AddMemo1 = ui->AddMemo1;
  AddMemo2 = ui->AddMemo2;
  Setup1 = ui->Setup1;
  CalendarSync1 = ui->CalendarSync1;
  Exit1 = ui->Exit1;
  Contents1 = ui->Contents1;
  SearchforHelpOn1 = ui->SearchforHelpOn1;
  WebSiteOfRespito1 = ui->WebSiteOfRespito1;
  About1 = ui->About1;
  Restore1 = ui->Restore1;
  OutputMemos1 = ui->OutputMemos1;
  Setup2 = ui->Setup2;
  Exit2 = ui->Exit2;
}

void TForm1::makeStatusBar() {
  StatusPanel0 = new TStatusPanel(this);
  StatusPanel0->setObjectName("StatusPanel0");
  StatusPanel0->setFixedWidth(100);
  StatusPanel1 = new TStatusPanel(this);
  StatusPanel1->setObjectName("StatusPanel1");
  StatusBar1->addWidget(StatusPanel0);
  StatusBar1->addWidget(StatusPanel1, 1);
}

void TForm1::showStatus(TStatusPanel* panel, const QString& shown, const QString& whole) {
  panel->SetMessage(shown, whole);
  fitStatusPanels();
}

// Panel 0 is as wide as its text, 100 pixels at least, so that a message
// beside it has the rest of the window's fixed width; it leaves that
// message some room. Digits count at their widest: the ticking clock must
// not move the edge between the two.
void TForm1::fitStatusPanels() {
  const QFontMetrics metrics = StatusPanel0->fontMetrics();
  QChar widest = '0';
  for (char digit = '1'; digit <= '9'; ++digit)
    if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest)) widest = QChar(digit);
  QString measured = StatusPanel0->Shown();
  for (QChar& c : measured)
    if (c.isDigit()) c = widest;
  const int wanted = metrics.horizontalAdvance(measured) + 8;
  const int room = StatusPanel1->Shown().isEmpty() ? width() - 8 : width() - 90;
  StatusPanel0->setFixedWidth(std::max(100, std::min(wanted, room)));
  StatusPanel0->Fit();
}

void TForm1::makeTray() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  PopupMenu1->addAction(Restore1);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(PauseBreak1);
  PopupMenu1->addAction(PauseForAnHour1);
  PopupMenu1->addAction(OutputMemos1);
  PopupMenu1->addAction(AddMemo2);
  PopupMenu1->addAction(Setup2);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(Exit2);

  TrayIcon1 = new QSystemTrayIcon(windowIcon(), this);
  TrayIcon1->setObjectName("TrayIcon1");
  TrayIcon1->setToolTip("Respito");
  // The menu shows the state of now, even when nothing ticked while hidden.
  connect(PopupMenu1, &QMenu::aboutToShow, this, Handled(this, &TForm1::ShowTimeLeft));
  TrayIcon1->setContextMenu(PopupMenu1);
  connect(TrayIcon1, &QSystemTrayIcon::activated, this, &TForm1::trayActivated);
  TrayIcon1->show();
  trayClick_.setSingleShot(true);
  connect(&trayClick_, &QTimer::timeout, this, [this] { PopupMenu1->popup(QCursor::pos()); });
}

void TForm1::makeBreakMenus() {
  PauseFor1 = makePauseForMenu(PopupMenu1, PauseForAnHour1, PauseForAnHour1, "1");
  PopupMenu1->removeAction(PauseForAnHour1);
  PostponeBreak1 = makePostponeMenu(PopupMenu1, OutputMemos1, "1");
  PauseFor2 = makePauseForMenu(ui->File1, Output1, PauseForAnHour2, "2");
  PostponeBreak2 = makePostponeMenu(ui->File1, Output1, "2");
  connect(ui->File1, &QMenu::aboutToShow, this, Handled(this, &TForm1::enablePostponing));
  BreakStatistics1 = new QAction(tr("Break Statis&tics…"), this);
  BreakStatistics1->setObjectName("BreakStatistics1");
  ui->File1->insertAction(Setup1, BreakStatistics1);
  connect(BreakStatistics1, &QAction::triggered, this, Handled(this, &TForm1::BreakStatistics1Click));
  enablePostponing();
}

QMenu* TForm1::makePauseForMenu(QMenu* into, QAction* before, QAction* anHour, const QString& suffix) {
  auto* menu = new QMenu(tr("Pause for"), this);
  menu->setObjectName("PauseFor" + suffix);
  QAction* half = menu->addAction(tr("30 Minutes"));
  half->setObjectName("PauseFor30Minutes" + suffix);
  connect(half, &QAction::triggered, this, Handled([this] { PauseForClick(30); }));
  menu->addAction(anHour);
  QAction* two = menu->addAction(tr("2 Hours"));
  two->setObjectName("PauseFor2Hours" + suffix);
  connect(two, &QAction::triggered, this, Handled([this] { PauseForClick(120); }));
  QAction* tomorrow = menu->addAction(tr("Until Tomorrow"));
  tomorrow->setObjectName("PauseUntilTomorrow" + suffix);
  connect(tomorrow, &QAction::triggered, this, Handled(this, &TForm1::PauseUntilTomorrowClick));
  // The length that runs is marked, one at a time; its data is the
  // reminder's value for it.
  auto* group = new QActionGroup(menu);
  group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const std::pair<QAction*, int> lengths[] = {{half, 30}, {anHour, 60}, {two, 120}, {tomorrow, 0}};
  for (const auto& [length, minutes] : lengths) {
    length->setCheckable(true);
    length->setData(minutes);
    group->addAction(length);
  }
  into->insertMenu(before, menu);
  auto* until = new QAction(this);
  until->setObjectName("PausedUntil" + suffix);
  until->setEnabled(false);
  until->setVisible(false);
  into->insertAction(before, until);
  (suffix == "1" ? PausedUntil1 : PausedUntil2) = until;
  return menu;
}

QMenu* TForm1::makePostponeMenu(QMenu* into, QAction* before, const QString& suffix) {
  auto* menu = new QMenu(tr("Postpone Break"), this);
  menu->setObjectName("PostponeBreak" + suffix);
  const std::pair<int, QString> lengths[] = {{5, tr("5 Minutes Later")},
                                             {10, tr("10 Minutes Later")},
                                             {15, tr("15 Minutes Later")},
                                             {0, tr("To the End of This Hour")}};
  for (const auto& [minutes, text] : lengths) {
    QAction* action = menu->addAction(text);
    action->setObjectName(minutes == 0 ? "PostponeToTheEndOfTheHour" + suffix
                                       : QString("Postpone%1Minutes").arg(minutes) + suffix);
    connect(action, &QAction::triggered, this, Handled([this, minutes = minutes] { PostponeBreakClick(minutes); }));
  }
  into->insertMenu(before, menu);
  return menu;
}

void TForm1::enablePostponing() {
  const bool due = Notices().PauseMarksNow(BreakForm != nullptr && BreakForm->isVisible()).postponing;
  PostponeBreak1->menuAction()->setEnabled(due);
  PostponeBreak2->menuAction()->setEnabled(due);
}

void TForm1::FollowTheNotice() {
  connect(BreakForm, &TBreakForm::PostponeChosen, this, Handled([this](int minutes) { PostponeBreakClick(minutes); }));
  connect(BreakForm, &TBreakForm::Dismissed, this, Handled([this] {
            Notices().NoticeDismissed();
            enablePostponing();
          }));
}

void TForm1::followTheReminder() {
  connect(&Notices(), &Reminder::LogNotWritable, this, [this] {
    // Said once: the breaks go on all the same.
    showStatus(StatusPanel1, tr("Break log not writable"),
               tr("The break log %1 cannot be written")
                   .arg(ToQString(BreakLogFileName(CurrentSession().Settings().DaybookFile))));
  });
}

void TForm1::followTheSync() {
  CalendarSync& sync = CurrentSession().Sync();
  connect(&sync, &CalendarSync::Finished, this, [this](const SyncResult& result, const QString& status) {
    // A message of its own stays; only the sync's own goes.
    const QString shown = CalendarSync::ShortFailureText(result.error.kind);
    if (!status.isEmpty())
      showStatus(StatusPanel1, shown,
                 result.error.detail.isEmpty() ? status : tr("%1 (%2)").arg(status, result.error.detail));
    else if (!syncPanel_.isEmpty() && StatusPanel1->Shown() == syncPanel_)
      showStatus(StatusPanel1, QString());
    syncStatus_ = status;
    syncPanel_ = shown;
    ShowTimeLeft();
  });
  // As any save that fails: the server's memos wait for the next sync.
  connect(&sync, &CalendarSync::SaveFailed, this,
          [](const QString& why) { TApplication::ShowException(Exception(FromQString(why))); });
}

void TForm1::followTheBreakClock() {
  BreakClock& clock = CurrentSession().Clock();
  Timer1 = &clock.PeriodTimer();
  connect(&clock, &BreakClock::PeriodEnded, this, Handled(this, &TForm1::Timer1Timer));
  connect(&clock, &BreakClock::TimeLeftChanged, this, Handled(this, &TForm1::ShowTimeLeft));
  connect(&clock, &BreakClock::PostponeEnded, this, Handled(this, &TForm1::ShowTheNotice));
  connect(&clock, &BreakClock::HoldEnded, this, Handled(this, &TForm1::ShowTheNotice));
  connect(&CurrentSession().HourWatcher(), &HourWatch::HourBegan, this,
          Handled([this](TDateTime hour) { ShowTheHoursMemo(hour); }));
  connect(&clock, &BreakClock::PauseChanged, this, Handled(this, &TForm1::ShowTimeLeft));
  connect(&CurrentSession(), &Session::PauseNotStored, this, [this](const QString& why) {
    // Said once: the pause runs all the same, until the program ends.
    if (std::exchange(pauseFailureShown_, true)) return;
    showStatus(StatusPanel1, tr("The pause ends with the program"),
               tr("The pause ends with the program: %1").arg(why));
  });
  // A pause taken up from the last run is on from the start.
  showThePause();
}

void TForm1::showThePause() {
  const Reminder::PauseMarks marks = Notices().PauseMarksNow(BreakForm != nullptr && BreakForm->isVisible());
  PauseBreak1->setChecked(marks.paused);
  PauseBreak2->setChecked(marks.paused);
  for (QMenu* menu : {PauseFor1, PauseFor2})
    for (QAction* length : menu->actions()) length->setChecked(length->data().toInt() == marks.chosen);
  for (QAction* until : {PausedUntil1, PausedUntil2}) {
    if (until->text() != marks.until) until->setText(marks.until);
    until->setVisible(!marks.until.isEmpty());
  }
}

void TForm1::connectTheSheet() {
  // A click that changes the selection reports both; it picks once. A click
  // that changes nothing (the day already picked, or one whose pick failed)
  // reports only the click, and picks all the same.
  connect(MonthCalendar1, &QCalendarWidget::selectionChanged, this, Handled([this] {
            pickedBySelection_ = true;
            QTimer::singleShot(0, this, [this] { pickedBySelection_ = false; });
            MonthCalendar1Click();
          }));
  connect(MonthCalendar1, &QCalendarWidget::clicked, this, Handled([this] {
            if (!pickedBySelection_) MonthCalendar1Click();
            pickedBySelection_ = false;
          }));
  connect(StringGrid1, &TStringGrid::Click, this, Handled(this, &TForm1::StringGrid1Click));
  connect(StringGrid1, &TStringGrid::DblClick, this, Handled(this, &TForm1::StringGrid1DblClick));
  connect(StringGrid1, &TStringGrid::KeyDown, this,
          Handled([this](int key, Qt::KeyboardModifiers modifiers) { StringGrid1KeyDown(key, modifiers); }));
  // The slot whose editor opened is the one the next commit saves, also when
  // it was reached without a click.
  connect(StringGrid1, &TStringGrid::EditorOpened, this, [this](int row) { Sheet().SetLastRow(row); });
  // Memos read again from the record file or handed over show at once.
  connect(&Sheet(), &DaySheet::ChangedElsewhere, this, &TForm1::ShowHandedOverMemos);
  connect(&Sheet(), &DaySheet::PeerEventsChanged, this, Handled(this, &TForm1::showPeerEventsOfTheSheet));
  connect(StringGrid1, &TStringGrid::Left, this, Handled(this, &TForm1::StringGrid1Click));
  connect(Image4, &TImage::Click, this, Handled(this, &TForm1::Image4Click));
  connect(Image5, &TImage::Click, this, Handled(this, &TForm1::Image5Click));
}

void TForm1::nameForScreenReaders() {
  MonthCalendar1->setAccessibleName(tr("Calendar"));
  // The days whose every slot the record file holds: on the run time's first
  // day, 0001-01-01, only its midnight.
  MonthCalendar1->setDateRange(QDate(1, 1, 2), QDate(9999, 12, 31));
  DateTimePicker1->setDateRange(QDate(1, 1, 2), QDate(9999, 12, 31));
  // The calendar's own buttons and year field come without names.
  const std::pair<const char*, QString> calendarParts[] = {
      {"qt_calendar_prevmonth", tr("Previous month")},
      {"qt_calendar_nextmonth", tr("Next month")},
      {"qt_calendar_yearedit", tr("Year")},
      {"qt_calendar_calendarview", tr("Days of the month")},
  };
  for (const auto& [part, name] : calendarParts)
    if (auto* widget = MonthCalendar1->findChild<QWidget*>(part)) widget->setAccessibleName(name);
  StringGrid1->setAccessibleName(tr("Memos of the day"));
  Image4->MakeButton(tr("Night view"));
  Image5->MakeButton(tr("Day view"));
  Image2->setAccessibleName(Image2->toolTip());
  Image3->setAccessibleName(Image3->toolTip());
  // The keyboard walks the window as the eye reads it: the month, its day's
  // slots, then the button beside them.
  setTabOrder(StringGrid1, Image4);
  setTabOrder(Image4, Image5);
  MonthCalendar1->setFocus();
}

void TForm1::connectTheMenus() {
  // The pause marks follow the break clock, whichever way it was paused.
  connect(PauseBreak1, &QAction::triggered, this, Handled(this, &TForm1::PauseBreak1Click));
  connect(PauseBreak2, &QAction::triggered, this, Handled(this, &TForm1::PauseBreak2Click));
  connect(PauseForAnHour1, &QAction::triggered, this, Handled(this, &TForm1::PauseForAnHour1Click));
  connect(PauseForAnHour2, &QAction::triggered, this, Handled(this, &TForm1::PauseForAnHour2Click));
  connect(Output1, &QAction::triggered, this, Handled(this, &TForm1::Output1Click));
  connect(Find1, &QAction::triggered, this, Handled(this, &TForm1::Find1Click));
  connect(AddMemo1, &QAction::triggered, this, Handled(this, &TForm1::AddMemo1Click));
  connect(AddMemo2, &QAction::triggered, this, Handled(this, &TForm1::AddMemo2Click));
  connect(OutputMemos1, &QAction::triggered, this, Handled(this, &TForm1::OutputMemos1Click));
  connect(Setup1, &QAction::triggered, this, Handled(this, &TForm1::Setup1Click));
  connect(CalendarSync1, &QAction::triggered, this, Handled(this, &TForm1::CalendarSync1Click));
  connect(Setup2, &QAction::triggered, this, Handled(this, &TForm1::Setup2Click));
  connect(Exit1, &QAction::triggered, this, Handled(this, &TForm1::Exit1Click));
  connect(Exit2, &QAction::triggered, this, Handled(this, &TForm1::Exit2Click));
  connect(Restore1, &QAction::triggered, this, Handled(this, &TForm1::Restore1Click));
  connect(WebSiteOfRespito1, &QAction::triggered, this, Handled(this, &TForm1::WebSiteOfRespito1Click));
  connect(About1, &QAction::triggered, this, Handled(this, &TForm1::About1Click));
  connect(Contents1, &QAction::triggered, this, Handled(this, &TForm1::Contents1Click));
  connect(SearchforHelpOn1, &QAction::triggered, this, Handled(this, &TForm1::SearchforHelpOn1Click));
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

// The labels are the sheet's own texts, always written "07:00", whatever
// separator the locale writes into the keys.
void TForm1::loadLabels(bool night) {
  for (int row = 0; row < SlotCount; ++row)
    std::snprintf(TimeLabels[row], sizeof TimeLabels[row], "%02d:00", SlotHour(night, row));
}

void TForm1::showLabels() {
  for (int row = 0; row < 12; ++row) StringGrid1->SetCell(0, row, TimeLabels[row]);
}

DaySheet& TForm1::Sheet() const { return CurrentSession().Sheet(); }

Reminder& TForm1::Notices() const { return CurrentSession().Notices(); }

bool TForm1::NightView() const { return Sheet().NightView(); }

void TForm1::setSheetDate(const QDate& day) {
  DateTimePicker1->setDate(day);
  Sheet().SetDay(DateTimePicker1->date());
}

int TForm1::dayOffsetOf(int row) const { return SlotDayOffset(Sheet().NightView(), row); }

TDateTime TForm1::slotOf(const TDateTime& date, int row) const {
  return StrToDateTime(DateToStr(date + dayOffsetOf(row))) + Sheet().TimeOfDayOf(row);
}

void TForm1::ShowDay(const TDateTime& date) {
  for (int row = 0; row < SlotCount; ++row) showCell(row, storedText(date, row));
  showPeerEvents(QDateOf(date));
}

namespace {

QString peerLineOf(const PeerEvent& event) {
  return event.time.isValid() ? event.time.toString("HH:mm") + ' ' + event.summary
                              : TForm1::tr("All day") + ": " + event.summary;
}

}  // namespace

void TForm1::showPeerEventsOfTheSheet() { showPeerEvents(Sheet().Day()); }

void TForm1::showPeerEvents(const QDate& day) {
  const bool night = Sheet().NightView();
  std::map<int, std::vector<PeerEvent>> days;
  for (int offset : {0, 1}) days[offset] = Sheet().PeerEventsOn(day.addDays(offset));
  for (int row = 0; row < SlotCount; ++row) {
    QStringList lines;
    for (const PeerEvent& event : days[SlotDayOffset(night, row)])
      if (event.time.isValid() && event.time.hour() == SlotHour(night, row)) lines << peerLineOf(event);
    StringGrid1->SetPeerLines(row, lines);
  }
  QStringList today;
  for (const PeerEvent& event : days[0]) today << peerLineOf(event);
  const QString line = today.isEmpty() ? QString() : tr("Also today:") + ' ' + today.join(", ");
  const QString shown = AlsoToday->fontMetrics().elidedText(line, Qt::ElideRight, AlsoToday->width());
  AlsoToday->setText(shown);
  AlsoToday->setAccessibleName(line);
  // Cut short, the whole day shows in its tooltip, one event a line.
  AlsoToday->setToolTip(shown != line ? Qt::convertFromPlainText(today.join('\n'), Qt::WhiteSpaceNormal) : QString());
  // The window grows by the line while it shows, and the sheet keeps its
  // size where nothing shows beside the memos.
  if (AlsoToday->isVisibleTo(this) == !line.isEmpty()) return;
  const int room = AlsoToday->height() + 2;
  AlsoToday->setVisible(!line.isEmpty());
  centralWidget()->setMinimumHeight(centralWidget()->minimumHeight() + (line.isEmpty() ? -room : room));
  setFixedSize(sizeHint());
}

void TForm1::showCell(int row, const QString& text) {
  Sheet().SetShown(row, text);
  StringGrid1->SetCell(1, row, text);
}

QString TForm1::storedText(const TDateTime& date, int row) const { return Sheet().StoredText(slotOf(date, row)); }

QString TForm1::storedText(int row) const { return Sheet().StoredText(row); }

// The refills follow the sheet date, not the calendar: after a pick that
// failed half-way the calendar shows the new day while commits still write
// to the old one, and the grid must show the day its commits write to.
void TForm1::refillSheet() { ShowDay(DateOf(Sheet().Day())); }

void TForm1::FormCreate() {
  showLabels();
  StringGrid1->setColumnWidth(0, 50);
  StringGrid1->setColumnWidth(1, StringGrid1->width() - 2 * StringGrid1->frameWidth() - 50);
  for (int row = 0; row < 12; ++row) StringGrid1->setRowHeight(row, 23);
  StringGrid1->setFixedHeight(12 * 23 + 2 * StringGrid1->frameWidth());
  fitCalendar();
}

// A font taller than the form was drawn for (Wine's, a large system font)
// would cut the calendar's last week off: what lies below it moves down.
void TForm1::fitCalendar() {
  const int bottom = MonthCalendar1->y() + MonthCalendar1->height();
  const int missing = MonthCalendar1->sizeHint().height() - MonthCalendar1->height();
  if (missing <= 0) return;
  for (QWidget* child : centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child->y() >= bottom) child->move(child->x(), child->y() + missing);
  MonthCalendar1->resize(MonthCalendar1->width(), MonthCalendar1->height() + missing);
  centralWidget()->setMinimumHeight(centralWidget()->minimumHeight() + missing);
}

void TForm1::MarkDaysWithMemos() {
  // A page shows six weeks, which start at most a week before the month's
  // first day: these seven weeks hold every day a page can show.
  const QDate start = QDate(MonthCalendar1->yearShown(), MonthCalendar1->monthShown(), 1).addDays(-7);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  MonthCalendar1->setDateTextFormat(QDate(), QTextCharFormat());
  const int64_t first = static_cast<int64_t>(DateOf(start));
  // One day more: the small hours after the page's last evening.
  int counts[PageDays + 1] = {};
  bool any = false;
  for (int day = 0; day <= PageDays; ++day) {
    counts[day] = CurrentSession().Memos().MemosOnDay(first + day);
    any = any || counts[day] > 0;
  }
  if (!any) return;
  int early[PageDays + 1] = {};
  countEarlyMemos(CurrentSession().Memos(), first, counts, early);
  for (int day = 0; day < PageDays; ++day)
    if (counts[day] > early[day] || early[day + 1] > 0) MonthCalendar1->setDateTextFormat(start.addDays(day), bold);
}

void TForm1::FormShow() {
  RecordFileWatch& watch = CurrentSession().RecordWatch();
  connect(&watch, &RecordFileWatch::Changed, this, Handled(this, &TForm1::RecordFileChanged));
  watch.Start();
  connect(MonthCalendar1, &QCalendarWidget::currentPageChanged, this, Handled(this, &TForm1::MarkDaysWithMemos));
  MonthCalendar1->blockSignals(true);
  MonthCalendar1->setSelectedDate(QDateOf(Date()));
  MonthCalendar1->blockSignals(false);
  setSheetDate(MonthCalendar1->selectedDate());
  ShowDay(DateOf(MonthCalendar1->selectedDate()));
  MarkDaysWithMemos();
  // Asked once the window shows, over it.
  QTimer::singleShot(0, this, Handled(this, &TForm1::OfferUnsavedMemos));
}

void TForm1::RecordFileChanged() { Sheet().TakeOutsideChanges(); }

void TForm1::ShowHandedOverMemos() {
  MarkDaysWithMemos();
  showOutsideChanges();
}

void TForm1::showOutsideChanges() {
  for (int row = 0; row < 12; ++row) {
    // The slot being typed into keeps what is typed; its commit decides.
    if (StringGrid1->Cell(1, row) != Sheet().Shown(row) || (row == Sheet().LastRow() && StringGrid1->Editing()))
      continue;
    showCell(row, storedText(row));
  }
}

void TForm1::ShowKeysOfTheFormats() {
  for (int row = 0; row < 12; ++row) {
    // A slot being typed keeps its text; its commit saves it under the new key.
    if (StringGrid1->Cell(1, row) != Sheet().Shown(row))
      Sheet().SetShown(row, storedText(row));
    else
      showCell(row, storedText(row));
  }
  MarkDaysWithMemos();
}

void TForm1::MonthCalendar1Click() {
  StringGrid1Click();
  setSheetDate(MonthCalendar1->selectedDate());
  ShowDay(DateOf(MonthCalendar1->selectedDate()));
}

void TForm1::StringGrid1Click() {
  DaySheet& sheet = Sheet();
  if (sheet.LastRow() != -1) commitRow(sheet.LastRow());
  sheet.SetLastRow(StringGrid1->Row());
}

void TForm1::commitRow(int row, bool asking) {
  DaySheet& sheet = Sheet();
  const QString text = StringGrid1->Cell(1, row);
  DaySheet::AskToReplace ask;
  if (asking)
    ask = [](const QDate& day, TDateTime timeOfDay) { return MemoForm->AskToReplaceChangedMemo(day, timeOfDay); };
  const DaySheet::Outcome outcome = sheet.CommitRow(row, text, ask);
  if (outcome == DaySheet::Outcome::Unchanged) {
    showCell(row, sheet.Shown(row));
    return;
  }
  if (outcome == DaySheet::Outcome::Refused) {
    showCell(row, sheet.Shown(row));
    // No keeps the other program's memo, not the typing away: Ctrl+Z brings
    // it back, as the memo editor keeps it after its No.
    showStatus(StatusPanel1, tr("Ctrl+Z brings back your text"),
               tr("The memo of %1 %2 that another program wrote is kept; Ctrl+Z brings back what you typed.")
                   .arg(ToQString(DateToStr(DateOf(sheet.DayOf(row)))), QString::fromLatin1(TimeLabels[row])));
    return;
  }
  showStatus(StatusPanel1, QString());
  MarkDaysWithMemos();
}

void TForm1::UndoLastCommit() {
  showStatus(StatusPanel1, QString());
  DaySheet& sheet = Sheet();
  const int refusalsBefore = sheet.Refusals();
  if (sheet.LastRow() != -1) commitRow(sheet.LastRow());
  if (sheet.Refusals() != refusalsBefore) return;
  if (const std::optional<DaySheet::RefusedTyping> refused = sheet.TakeRefusedTyping()) {
    ShowMemoAt(refused->slot);
    // Typing again, not saved: the slot's next commit writes it over the memo now seen.
    StringGrid1->SetCell(1, StringGrid1->Row(), refused->text);
    return;
  }
  Session& session = CurrentSession();
  if (!Sheet().CanUndo()) return;
  if (session.Memos().ReloadIfChanged()) MarkDaysWithMemos();
  if (Sheet().UndoLastCommit() == DaySheet::Undo::ChangedSince) {
    // Another program has written the slot since: its memo is the newer one.
    showOutsideChanges();
    showStatus(StatusPanel1, tr("Not undone: changed since"),
               tr("Nothing undone: another program has changed that memo since"));
    return;
  }
  MarkDaysWithMemos();
  refillSheet();
}

bool TForm1::CommitBeforeQuitting() {
  bool asked = false;
  return commitBeforeQuitting(asked);
}

bool TForm1::commitBeforeQuitting(bool& asked) {
  const int row = Sheet().LastRow();
  try {
    if (row != -1) commitRow(row);
    return true;
  } catch (const std::exception& error) {
    QString reason = TApplication::MessageOf(error);
    if (reason.endsWith('.')) reason.chop(1);
    // Asked once: a file that cannot be written must never keep the program
    // from ending, nor may the memo go without the user knowing.
    asked = true;
    const QString question =
        tr("The memo of %1 could not be saved: %2. Quit anyway?").arg(QString::fromLatin1(TimeLabels[row]), reason);
    if (MessageBox(question, ToQString(ApplicationTitle), MB_ICONQUESTION | MB_YESNO) != IDYES) return false;
    keepPendingSlot();
    return true;
  }
}

bool TForm1::keepPendingSlot() noexcept {
  try {
    const int row = Sheet().LastRow();
    if (row < 0) return true;
    const QString text = StringGrid1->Cell(1, row);
    // An emptied slot loses nothing: the file keeps the memo it held.
    if (text.isEmpty()) return true;
    return UnsavedMemos::Keep({Sheet().SlotOf(row), FromQString(text)});
  } catch (...) {
    return false;
  }
}

bool TForm1::saveOrKeepAtSessionEnd() {
  try {
    if (Sheet().LastRow() != -1) commitRow(Sheet().LastRow(), false);
    return true;
  } catch (const std::exception& error) {
    // No one is there to read a message box when the session ends.
    std::fprintf(stderr, "%s\n", error.what());
    return keepPendingSlot();
  }
}

int TForm1::QuitOnSignal() {
  const int code = saveOrKeepAtSessionEnd() ? 0 : 1;
  closeConfirmed_ = true;
  close();
  closeConfirmed_ = false;
  return code;
}

void TForm1::SavePendingSlotAtOnce() noexcept {
  // The store's own messages would need the display that is gone.
  InstalledHooks().MessageBoxes = [](const AnsiString&, const AnsiString&, int) { return IDOK; };
  try {
    const int row = Sheet().LastRow();
    if (row < 0 || StringGrid1->Cell(1, row) == Sheet().Shown(row)) return;
    CurrentSession().SaveMemo(Sheet().SlotOf(row), FromQString(StringGrid1->Cell(1, row)));
  } catch (...) {
    keepPendingSlot();
  }
}

void TForm1::OfferUnsavedMemos() {
  std::vector<UnsavedMemo> kept = UnsavedMemos::Kept();
  if (kept.empty()) return;
  Session& session = CurrentSession();
  // A record file that still cannot be written would ask at every start.
  try {
    TFileLock lock(session.Memos().Setting->DaybookFile);
  } catch (const std::exception&) {
    return;
  }
  std::vector<UnsavedMemo> left;
  for (const UnsavedMemo& memo : kept) {
    const CTimeText* now = session.Memos().Find(memo.slot);
    if (now != nullptr && Utf8Of(now->Text) == memo.text) continue;
    int hour, minute, second, millisecond;
    DecodeTime(memo.slot, hour, minute, second, millisecond);
    const QString question =
        tr("The memo of %1 %2 could not be saved when Respito last ended. Put it back into its slot?\n\n%3")
            .arg(ToQString(DateToStr(memo.slot)), QString("%1:00").arg(hour, 2, 10, QChar('0')), ToQString(memo.text));
    if (MessageBox(question, ToQString(ApplicationTitle), MB_ICONQUESTION | MB_YESNO) != IDYES) continue;
    try {
      session.SaveMemo(memo.slot, memo.text);
    } catch (const std::exception& error) {
      left.push_back(memo);
      TApplication::ShowException(error);
    }
  }
  UnsavedMemos::KeepOnly(left);
  MarkDaysWithMemos();
  showOutsideChanges();
}

void TForm1::StringGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const int row = StringGrid1->Row();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (modifiers & Qt::ControlModifier)) {
    // The keyboard's double-click: the slot in the memo editor, where a memo
    // may have several lines; after the in-place editor has closed. What was
    // typed is saved first, as by any Enter, so that Cancel in the editor
    // does not throw it away; a save that fails opens no editor.
    QTimer::singleShot(0, this, Handled([this] {
                         StringGrid1Click();
                         StringGrid1DblClick();
                       }));
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Saved once the in-place editor has closed, so that the grid and the
    // store agree; the row stays current, and Ctrl+Z undoes typing over it.
    QTimer::singleShot(0, this, Handled(this, &TForm1::StringGrid1Click));
  } else if (key == Qt::Key_Escape && StringGrid1->Editing()) {
    showCell(row, storedText(row));
  } else if (key == Qt::Key_Delete && !StringGrid1->Editing()) {
    StringGrid1->SetCell(1, row, QString());
    Sheet().SetLastRow(row);
    commitRow(row);
  } else if (key == Qt::Key_Z && modifiers == Qt::ControlModifier && !StringGrid1->Editing()) {
    UndoLastCommit();
  }
}

void TForm1::StringGrid1DblClick() {
  const int row = StringGrid1->Row();
  MemoForm->DateTimePicker1->setDate(Sheet().DayOf(row));
  MemoForm->SetTime(Sheet().TimeOfDayOf(row));
  MemoForm->Memo1->setPlainText(StringGrid1->Cell(1, row));
  MemoForm->exec();
  // What another program wrote while the editor was open shows at once.
  CurrentSession().Memos().ReloadIfChanged();
  refillSheet();
  MarkDaysWithMemos();
}

void TForm1::Image5Click() {
  StringGrid1->setPalette(QPalette());
  for (int row = 0; row < 12; ++row) StringGrid1->item(row, 0)->setData(Qt::BackgroundRole, QVariant());
  const bool focused = Image5->hasFocus();
  Image5->hide();
  Image3->hide();
  Image2->show();
  Image4->show();
  // The button pressed from the keyboard hides; its counterpart takes over.
  if (focused) Image4->setFocus();
  Image5->move(Image5->x(), Image2->y());
  Image3->move(Image3->x(), Image4->y());
  StringGrid1Click();
  Sheet().SetNightView(false);
  loadLabels(false);
  showLabels();
  refillSheet();
}

void TForm1::Image4Click() {
  // The pending edit belongs to a day slot: it is saved before the labels change.
  StringGrid1Click();
  QPalette night = StringGrid1->palette();
  night.setColor(QPalette::Base, NightCells);
  night.setColor(QPalette::Text, NightText);
  StringGrid1->setPalette(night);
  for (int row = 0; row < 12; ++row) StringGrid1->item(row, 0)->setBackground(NightLabelsColour);
  const bool focused = Image4->hasFocus();
  Image2->hide();
  Image4->hide();
  Image3->show();
  Image5->show();
  if (focused) Image5->setFocus();
  // The night pictures stand at the foot of the sheet, beside the morning hours.
  const int foot = StringGrid1->geometry().bottom() - 2 * Image3->height() - 8;
  Image5->move(Image5->x(), foot);
  Image3->move(Image3->x(), foot + Image5->height() + 4);
  Sheet().SetNightView(true);
  loadLabels(true);
  showLabels();
  refillSheet();
}

void TForm1::Timer1Timer() {
  SettingForm->ResetTimeLeft();
  if (Notices().PeriodEndBringsTheNotice()) ShowTheNotice();
}

void TForm1::drawNotice(const Reminder::Notice& notice) {
  if (notice.headline) BreakForm->ShowHeadline(*notice.headline);
  BreakForm->ShowLaterButtons(notice.LaterButtons());
  BreakForm->ShowMemo(notice.memo);
  BreakForm->SetAnnouncement(notice.announced);
  BreakForm->Show();
  if (notice.slides) BreakForm->StartSlide();
}

void TForm1::ShowTheNotice() {
  const std::optional<Reminder::Notice> notice = Notices().BreakNotice(BreakForm->isVisible());
  if (!notice) return;
  drawNotice(*notice);
  Notices().NoticeShown();
  enablePostponing();
}

void TForm1::PostponeBreakClick(int minutes) {
  BreakForm->hide();
  Notices().Postpone(minutes);
  enablePostponing();
}

void TForm1::ShowTheHoursMemo(TDateTime hour) {
  if (const std::optional<Reminder::Notice> notice = Notices().HoursMemoNotice(hour, BreakForm->isVisible()))
    drawNotice(*notice);
}

QString TForm1::MemoForTheNotice() const { return Notices().MemoForTheNotice(); }

void TForm1::PauseBreak1Click() { Notices().TogglePause(); }

void TForm1::PauseForAnHour1Click() { PauseForClick(60); }

void TForm1::PauseForClick(int minutes) { Notices().PauseFor(minutes); }

void TForm1::PauseUntilTomorrowClick() { Notices().PauseUntilTomorrow(CurrentSession().Settings().Hours()); }

void TForm1::PauseForAnHour2Click() { PauseForAnHour1Click(); }

void TForm1::ShowTimeLeft() {
  enablePostponing();
  showThePause();
  const Reminder::Status status = Notices().StatusNow();
  showStatus(StatusPanel0, status.panel);
  TrayIcon1->setToolTip(syncStatus_.isEmpty() ? status.tooltip : status.tooltip + "\n" + syncStatus_);
  setCountdownAccessibleText(status.accessible);
}

// The notice never takes the focus, so a click was the only way to put it
// away: Escape in this window does it too, for whoever works without a mouse.
void TForm1::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && BreakForm != nullptr &&
      BreakForm->isVisible()) {
    BreakForm->FormClick();
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// A screen reader's name for the countdown is in whole minutes and changes
// once a minute; the clock as shown, which changes every second, is the
// panel's description, since a label offers no text of its own once it has
// a name.
void TForm1::setCountdownAccessibleText(const QString& words) {
  if (StatusPanel0->accessibleName() != words) StatusPanel0->setAccessibleName(words);
}

void TForm1::UpdateTicking() {
  CurrentSession().Clock().SetSeenBy(this, isVisible() && !isMinimized());
}

void TForm1::PauseBreak2Click() { PauseBreak1Click(); }

void TForm1::Setup1Click() {
  if (!SettingForm->isVisible()) SettingForm->exec();
  // Only a saved interval counts: a dialog closed without saving changes
  // nothing, and Save && Exit has started the new period already.
  Timer1->SetInterval(CurrentSession().Settings().Delay * 60000);
}

void TForm1::Setup2Click() { Setup1Click(); }

void TForm1::CalendarSync1Click() {
  TSyncForm form(this);
  form.setObjectName("SyncForm");
  form.ShowSubscriptionStatus(CurrentSession().Subscribed().Status());
  connect(&CurrentSession().Sync(), &CalendarSync::Finished, &form, &TSyncForm::ShowLastSync);
  // A new calendar or account is synced with at once, none stops the sync;
  // the calendars subscribed to now are fetched at once.
  if (form.exec() == QDialog::Accepted) {
    CurrentSession().Sync().Start();
    CurrentSession().FollowSubscriptions();
  }
}

void TForm1::Output1Click() { OutputForm->exec(); }

void TForm1::OutputMemos1Click() { Output1Click(); }

void TForm1::Find1Click() {
  if (FindForm == nullptr) {
    FindForm = new TFindForm(this);
    FindForm->setObjectName("FindForm");
    connect(FindForm, &TFindForm::MemoChosen, this, Handled([this](TDateTime instant) { ShowMemoAt(instant); }));
  }
  FindForm->show();
  FindForm->raise();
  FindForm->activateWindow();
  FindForm->SearchText->setFocus();
  FindForm->SearchText->selectAll();
}

void TForm1::BreakStatistics1Click() {
  if (StatsForm == nullptr) StatsForm = new TStatsForm(this);
  StatsForm->ShowWeek(Date());
  StatsForm->show();
  StatsForm->raise();
  StatsForm->activateWindow();
}

void TForm1::ShowMemoAt(TDateTime instant) {
  if (Sheet().LastRow() != -1) commitRow(Sheet().LastRow());
  int hour, minute, second, millisecond;
  DecodeTime(instant, hour, minute, second, millisecond);
  const bool night = IsNightHour(hour);
  // The small hours belong to the night that began the evening before.
  const QDate day = QDateOf(instant).addDays(IsSmallHour(hour) ? -1 : 0);
  if (night != Sheet().NightView()) night ? Image4Click() : Image5Click();
  if (MonthCalendar1->selectedDate() != day)
    MonthCalendar1->setSelectedDate(day);
  else if (Sheet().Day() != day)
    MonthCalendar1Click();
  const int row = SlotRowOf(hour);
  StringGrid1->SetRow(row);
  Sheet().SetLastRow(row);
  StringGrid1->setFocus();
}

void TForm1::AddMemo1Click() {
  const TDateTime now = Now();
  int hour, minute, second, millisecond;
  DecodeTime(now, hour, minute, second, millisecond);
  // Every hour of the day is a slot of the day view or of the night view.
  ShowMemoAt(std::floor(now) + EncodeTime(hour, 0, 0, 0));
  StringGrid1DblClick();
}

void TForm1::AddMemo2Click() { AddMemo1Click(); }

void TForm1::Exit1Click() {
  if (!CommitBeforeQuitting()) return;
  closeConfirmed_ = true;
  close();
  closeConfirmed_ = false;
}

void TForm1::Exit2Click() { Exit1Click(); }

void TForm1::Restore1Click() {
  showNormal();
  raise();
  activateWindow();
}

void TForm1::WebSiteOfRespito1Click() { OpenWebPage(); }

void TForm1::About1Click() { AboutBox->exec(); }

void TForm1::Contents1Click() {
  if (HelpForm == nullptr) HelpForm = new THelpForm(this);
  HelpForm->ShowContents();
}

void TForm1::SearchforHelpOn1Click() {
  if (HelpForm == nullptr) HelpForm = new THelpForm(this);
  HelpForm->ShowSearch();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Exit and the end of the session close at once; any other close comes
  // from the window manager and asks.
  bool leaving = closeConfirmed_;
  if (!leaving && qApp->isSavingSession()) {
    saveOrKeepAtSessionEnd();
    leaving = true;
  } else if (!leaving) {
    // Saved before the question, since staying is no reason to leave what was
    // typed unsaved; a failed save asks its own question instead.
    bool asked = false;
    leaving = commitBeforeQuitting(asked);
    if (leaving && !asked)
      leaving = MessageBox(tr("Do you really want to close the application"), tr("Close Application"),
                           MB_ICONQUESTION | MB_YESNO) == IDYES;
  }
  if (!leaving) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
  qApp->quit();
}

void TForm1::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  UpdateTicking();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  UpdateTicking();
  // Restoring from the tray shows the window again; the sheet stays as it was.
  if (shown_) return;
  shown_ = true;
  Handled(this, &TForm1::FormShow)();
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) UpdateTicking();
  if (event->type() == QEvent::WindowStateChange && isMinimized() && QSystemTrayIcon::isSystemTrayAvailable() &&
      TrayIcon1->isVisible()) {
    // Only the tray icon is left; nothing is hidden where nothing can bring it back.
    QTimer::singleShot(0, this, [this] {
      if (isMinimized()) hide();
    });
  } else if (event->type() == QEvent::LocaleChange) {
    FormatSettings = FormatSettingsFromLocale();
    if (shown_) ShowKeysOfTheFormats();
  }
}

void TForm1::trayActivated(QSystemTrayIcon::ActivationReason reason) {
  if (reason == QSystemTrayIcon::DoubleClick) {
    trayClick_.stop();
    Restore1Click();
    return;
  }
  // Any button: the menu may open a dialog, which must not come up behind
  // one the user left open.
  BringActiveFormForward();
  // The context button's menu is opened by Qt or by the tray host.
  if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::MiddleClick)
    // The first click of a double-click must not open the menu over it.
    trayClick_.start(QApplication::doubleClickInterval());
}
