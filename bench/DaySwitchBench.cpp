// Picking another day in the calendar with 100,008 memos in the store: from
// the change of the calendar's day to the filled grid, with and without a
// pending slot to save first.
//   ./build/bench/day_switch_bench
#include <benchmark/benchmark.h>

#include <QCalendarWidget>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "desktop/DaySheet.h"
#include "desktop/RunTime.h"
#include "platform/Application.h"
#include "platform/RunTimeHooks.h"
#include "store/Cdaybook.h"
#include "ui/MainForm.h"
#include "ui/Startup.h"
#include "ui/TStringGrid.h"
#include "ui/fFindForm.h"
#include "ui/fMemoForm.h"

namespace {

constexpr int Days = 8334;  // twelve memos a day: 100,008 memos
const TDateTime Today = 46371;

// With olderKeys, the keys are written as the older program wrote them under
// US English ("12/16/2026 7:00:00 AM"), none as this program writes them.
void writeRecordFile(const AnsiString& fileName, bool olderKeys = false) {
  const TFormatSettings own = FormatSettings;
  if (olderKeys) {
    FormatSettings.ShortDateFormat = "m/d/yyyy";
    FormatSettings.LongTimeFormat = "h:mm:ss AMPM";
    FormatSettings.TimeAMString = "AM";
    FormatSettings.TimePMString = "PM";
  }
  AnsiString text;
  for (int day = 0; day < Days; ++day)
    for (int row = 11; row >= 0; --row)
      text += DateTimeToStr(Today - day + (7 + row) / 24.0) + "\x03" "Call back Mrs Jensen about the invoice\x03";
  FormatSettings = own;
  FILE* out = std::fopen(fileName.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
}

// Alternates between two days so that every iteration is a real change.
// With a changed slot, the pending slot's text differs from its memo at
// every switch, so that each one writes the file.
void pickDays(benchmark::State& state, QDate first, QDate second, bool pending, bool changed = false) {
  Form1->Sheet().SetLastRow(pending ? 0 : -1);
  bool odd = false;
  int64_t round = 0;
  for (auto _ : state) {
    if (!pending) Form1->Sheet().SetLastRow(-1);
    if (changed) Form1->StringGrid1->SetCell(1, 0, QString("Changed %1").arg(++round));
    Form1->MonthCalendar1->setSelectedDate(odd ? first : second);
    odd = !odd;
  }
  state.counters["memos"] = MemoForm->Memos->Count;
}

void RecentDayNothingPending(benchmark::State& state) {
  pickDays(state, QDate(2026, 12, 14), QDate(2026, 12, 15), false);
}
void OldestDayNothingPending(benchmark::State& state) {
  pickDays(state, QDateOf(Today - Days + 1), QDateOf(Today - Days + 2), false);
}
// The slot left behind holds what it held: nothing is written.
void RecentDayWithAnUnchangedPendingSlot(benchmark::State& state) {
  pickDays(state, QDate(2026, 12, 14), QDate(2026, 12, 15), true);
}
void RecentDayWithAChangedSlotToSave(benchmark::State& state) {
  pickDays(state, QDate(2026, 12, 14), QDate(2026, 12, 15), true, true);
}
void OldestDayWithAnUnchangedPendingSlot(benchmark::State& state) {
  pickDays(state, QDateOf(Today - Days + 1), QDateOf(Today - Days + 2), true);
}

// One update of Find Memos as a word is typed, at 100,000 memos; the words
// alternate so that every update is a new search.
void FindMemosUpdate(benchmark::State& state) {
  Form1->Find1Click();
  QLineEdit* search = Form1->FindForm->SearchText;
  search->setText("warm up");
  bool odd = false;
  for (auto _ : state) {
    search->setText(odd ? "call back" : "team room");
    odd = !odd;
  }
  state.counters["memos"] = MemoForm->Memos->Count;
}

// The same switches in a record file of the older program: every slot is
// found through the index of instants. The forms are made again on it, once.
void olderProgramFile() {
  static bool made = false;
  if (made) return;
  made = true;
  DestroyFormsAndSession(*static_cast<TApplication*>(QCoreApplication::instance()));
  writeRecordFile(ExtractFilePath(ExeName()) + "record.txt", true);
  CreateForms(*static_cast<TApplication*>(QCoreApplication::instance()));
  Form1->show();
}
void RecentDayOfTheOlderProgram(benchmark::State& state) {
  olderProgramFile();
  pickDays(state, QDate(2026, 12, 14), QDate(2026, 12, 15), false);
}
void OldestDayOfTheOlderProgram(benchmark::State& state) {
  olderProgramFile();
  pickDays(state, QDateOf(Today - Days + 1), QDateOf(Today - Days + 2), false);
}

// The bold marks of the days with memos on a page of the calendar.
void MarkTheDaysOfAPage(benchmark::State& state) {
  for (auto _ : state) Form1->MarkDaysWithMemos();
}

// The same on the page of the oldest memos, at the end of the list.
void MarkTheDaysOfTheOldestPage(benchmark::State& state) {
  const QDate oldest = QDateOf(Today - Days + 1);
  Form1->MonthCalendar1->setCurrentPage(oldest.year(), oldest.month());
  for (auto _ : state) Form1->MarkDaysWithMemos();
  Form1->MonthCalendar1->setCurrentPage(2026, 12);
}

}  // namespace

BENCHMARK(RecentDayNothingPending)->Unit(benchmark::kMillisecond);
BENCHMARK(OldestDayNothingPending)->Unit(benchmark::kMillisecond);
BENCHMARK(RecentDayWithAnUnchangedPendingSlot)->Unit(benchmark::kMillisecond);
BENCHMARK(OldestDayWithAnUnchangedPendingSlot)->Unit(benchmark::kMillisecond);
BENCHMARK(RecentDayWithAChangedSlotToSave)->Unit(benchmark::kMillisecond);
BENCHMARK(MarkTheDaysOfAPage)->Unit(benchmark::kMillisecond);
BENCHMARK(MarkTheDaysOfTheOldestPage)->Unit(benchmark::kMillisecond);
BENCHMARK(FindMemosUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(RecentDayOfTheOlderProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(OldestDayOfTheOlderProgram)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
  QDir(home.path()).mkdir("app");
  InstalledHooks().ExePath = (home.path() + "/app/respito").toStdString();
  TApplication application(argc, argv);
  FormatSettings = FormatSettingsFromLocale("C");
  InstalledHooks().Clock = [] { return Today + 0.5; };
  writeRecordFile((home.path() + "/app/record.txt").toStdString());
  CreateForms(application);
  Form1->show();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DestroyFormsAndSession(application);
}
