// The memo store at 1,000, 10,000 and 100,000 memos: twelve slots a day on
// consecutive days up to today, with texts of everyday length.
//   ./build/bench/store_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/Application.h"
#include "platform/FileStream.h"
#include "platform/Registry.h"
#include "store/Cdaybook.h"

namespace {

const TDateTime Today = 46371;  // 2026-12-15

TDateTime slot(TDateTime day, int row) { return day + (7 + row) / 24.0; }

AnsiString memoText(int n) {
  static const char* const texts[] = {"Call back Mrs Jensen about the invoice", "Team meeting, room 4",
                                      "Lunch", "Review the draft\r\nand send comments to Paul",
                                      "Dentist at 16:30 — leave early"};
  return texts[n % 5];
}

// One folder a store size, its record file written once and kept.
struct Fixture {
  AnsiString folder;
  std::unique_ptr<CDaybook> book;
};

// The older program's keys: US English as Windows writes it ("12/16/2026
// 7:00:00 AM"), none of them as this program writes them.
TFormatSettings olderProgramFormat() {
  TFormatSettings older;
  older.ShortDateFormat = "m/d/yyyy";
  older.LongTimeFormat = "h:mm:ss AMPM";
  older.TimeAMString = "AM";
  older.TimePMString = "PM";
  return older;
}

Fixture& fixture(int memos, bool olderKeys = false) {
  static std::map<std::pair<int, bool>, Fixture> fixtures;
  Fixture& f = fixtures[{memos, olderKeys}];
  if (f.book) return f;
  f.folder = std::filesystem::temp_directory_path().string() + "/respito-bench-" + IntToStr(memos) +
             (olderKeys ? "-older/" : "/");
  std::filesystem::remove_all(f.folder);
  std::filesystem::create_directories(f.folder);
  InstalledHooks().ExePath = f.folder + "respito";
  AnsiString text;
  const int days = memos / 12;
  const TFormatSettings own = FormatSettings;
  if (olderKeys) FormatSettings = olderProgramFormat();
  for (int d = 0; d < days; ++d)
    for (int row = 11; row >= 0; --row)
      text += DateTimeToStr(slot(Today - d, row)) + '\x03' + memoText(d * 12 + row) + '\x03';
  FormatSettings = own;
  FILE* out = std::fopen((f.folder + "record.txt").c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  f.book.reset(new CDaybook);
  return f;
}

void ReadRecordFile(benchmark::State& state) {
  CDaybook& book = *fixture(static_cast<int>(state.range(0))).book;
  for (auto _ : state) benchmark::DoNotOptimize(book.ReadFromDisk());
  state.counters["memos"] = book.Count;
}

void ReadRecordFileOfTheOlderProgram(benchmark::State& state) {
  CDaybook& book = *fixture(static_cast<int>(state.range(0)), true).book;
  for (auto _ : state) benchmark::DoNotOptimize(book.ReadFromDisk());
  state.counters["memos"] = book.Count;
}

void SaveToDisk(benchmark::State& state) {
  CDaybook& book = *fixture(static_cast<int>(state.range(0))).book;
  for (auto _ : state) benchmark::DoNotOptimize(book.SaveToDisk());
}

// The oldest day lies at the end of the list: the longest walks.
void FindTwelveSlotsOfTheOldestDay(benchmark::State& state) {
  CDaybook& book = *fixture(static_cast<int>(state.range(0))).book;
  const TDateTime day = Today - (state.range(0) / 12 - 1);
  for (auto _ : state)
    for (int row = 0; row < 12; ++row) benchmark::DoNotOptimize(book.Find(slot(day, row)));
}

// Every key is the older program's: each slot is found through the index of
// instants, after a walk that finds no key text of its own.
void FindTwelveSlotsOfTheOldestDayOfTheOlderProgram(benchmark::State& state) {
  CDaybook& book = *fixture(static_cast<int>(state.range(0)), true).book;
  const TDateTime day = Today - (state.range(0) / 12 - 1);
  for (auto _ : state)
    for (int row = 0; row < 12; ++row) benchmark::DoNotOptimize(book.Find(slot(day, row)));
}

void SetMemoOfTodaysSlot(benchmark::State& state) {
  CDaybook& book = *fixture(static_cast<int>(state.range(0))).book;
  for (auto _ : state) benchmark::DoNotOptimize(book.SetMemo(slot(Today, 3), "Changed"));
}

// A new memo 20 years back: the walk reads back every later key text.
void InsertAndDeleteTwentyYearsBack(benchmark::State& state) {
  CDaybook& book = *fixture(static_cast<int>(state.range(0))).book;
  const TDateTime instant = Today - 20 * 365 + 19 / 24.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(book.SetMemo(instant, "Old memo"));
    benchmark::DoNotOptimize(book.DeleteMemo(instant));
  }
}

void OutputPeriodOfOneYear(benchmark::State& state) {
  CDaybook& book = *fixture(static_cast<int>(state.range(0))).book;
  for (auto _ : state)
    benchmark::DoNotOptimize(book.OutputPeriod(2, true, true, Today + 0.99999, Today - 365));
}

// What a save adds to see whether another program changed the file.
void ChangeCheckBeforeSave(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TFileLock lock(f.book->Setting->DaybookFile);
    benchmark::DoNotOptimize(lock.Identity() != IdentityOf(f.book->Setting->DaybookFile));
  }
}

// A save after another program touched the file: read it again, put the
// commit on top, write it.
void SaveThatMerges(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  const AnsiString file = f.book->Setting->DaybookFile;
  int64_t nanoseconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, ++nanoseconds % 1000000000}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
    state.ResumeTiming();
    f.book->SetMemo(slot(Today, 3), nanoseconds % 2 ? "Merged" : "Merged again");
    benchmark::DoNotOptimize(f.book->SaveToDisk());
  }
}

// A settings store of many values (other programs' keys kept in it) is read
// at every opening of a key.
void OpenKeyOfALargeSettingsStore(benchmark::State& state) {
  const AnsiString folder = std::filesystem::temp_directory_path().string() + "/respito-bench-home/.config/respito";
  std::filesystem::create_directories(folder);
  AnsiString text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Varnholt\\Daybook]\n\"Delay\"=dword:0000001e\n"
                    "\"AutoRun\"=dword:00000001\n";
  for (int64_t n = 0; n < state.range(0); ++n) text += "\"Value" + IntToStr(n) + "\"=\"text " + IntToStr(n) + "\"\n";
  FILE* out = std::fopen((folder + "/registry.reg").c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  for (auto _ : state) {
    benchmark::DoNotOptimize(registry.OpenKey("\\Software\\Varnholt\\Daybook", false));
    registry.CloseKey();
  }
  std::filesystem::remove(folder + "/registry.reg");
}

}  // namespace

#define STORE_SIZES ->Arg(1000)->Arg(10000)->Arg(100008)->Unit(benchmark::kMicrosecond)
BENCHMARK(ReadRecordFile) STORE_SIZES;
BENCHMARK(ReadRecordFileOfTheOlderProgram) STORE_SIZES;
BENCHMARK(SaveToDisk) STORE_SIZES;
BENCHMARK(FindTwelveSlotsOfTheOldestDay) STORE_SIZES;
BENCHMARK(FindTwelveSlotsOfTheOldestDayOfTheOlderProgram) STORE_SIZES;
BENCHMARK(SetMemoOfTodaysSlot) STORE_SIZES;
BENCHMARK(InsertAndDeleteTwentyYearsBack) STORE_SIZES;
BENCHMARK(OutputPeriodOfOneYear) STORE_SIZES;
BENCHMARK(ChangeCheckBeforeSave) STORE_SIZES;
BENCHMARK(SaveThatMerges) STORE_SIZES;
BENCHMARK(OpenKeyOfALargeSettingsStore)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Never the user's own settings or memos.
  const AnsiString home = std::filesystem::temp_directory_path().string() + "/respito-bench-home";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
  FormatSettings = FormatSettingsFromLocale("C");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
