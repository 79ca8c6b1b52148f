// A year of the break log, about 30,000 lines: what opening the statistics
// window costs before any drawing.
//   ./build/bench/break_log_bench
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/FileStream.h"
#include "store/BreakWeek.h"

namespace {

const TDateTime Today = 46372;  // 2026-12-16

BreakEvent at(TDateTime when, BreakEventKind kind, int minutes = 0) {
  BreakEvent event;
  event.kind = kind;
  event.minutes = minutes;
  event.at = when;
  event.offsetMinutes = 60;
  return event;
}

// Every day of the year from 08:00 to 18:00: a notice each half hour, put
// off once by five minutes and then clicked, a lunch away and a held notice.
AnsiString yearOfLog() {
  AnsiString text;
  const TDateTime minute = 1.0 / 1440;
  for (int d = 364; d >= 0; --d) {
    const TDateTime day = Today - d;
    for (int period = 0; period < 20; ++period) {
      const TDateTime start = day + (8 * 60 + period * 30) * minute;
      text += BreakEventLine(at(start, BreakEventKind::NoticeShown));
      text += BreakEventLine(at(start + minute, BreakEventKind::Postponed, 5));
      text += BreakEventLine(at(start + 6 * minute, BreakEventKind::NoticeShown));
      text += BreakEventLine(at(start + 7 * minute, BreakEventKind::NoticeClicked));
    }
    text += BreakEventLine(at(day + 13 * 60 * minute, BreakEventKind::Away, 45));
    text += BreakEventLine(at(day + 16 * 60 * minute, BreakEventKind::Held));
  }
  return text;
}

const AnsiString& logFile() {
  static AnsiString fileName;
  if (!fileName.empty()) return fileName;
  const AnsiString folder = std::filesystem::temp_directory_path().string() + "/respito-bench-breaks/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  fileName = folder + "breaks.log";
  WriteWholeFile(fileName, yearOfLog());
  return fileName;
}

void ReadAYearOfLog(benchmark::State& state) {
  const BreakLog log(logFile());
  std::size_t events = 0;
  for (auto _ : state) {
    const std::vector<BreakEvent> read = log.Read();
    events = read.size();
    benchmark::DoNotOptimize(read.data());
  }
  state.counters["lines"] = static_cast<double>(events);
}

void WeekOutOfAYear(benchmark::State& state) {
  const std::vector<BreakEvent> events = BreakLog(logFile()).Read();
  for (auto _ : state) benchmark::DoNotOptimize(WeekOfBreaks(events, Today, 5).days[2].taken);
}

// Read, the week in figures and its CSV text: what the window needs.
void OpenTheWeekOfAYearOfLog(benchmark::State& state) {
  const BreakLog log(logFile());
  for (auto _ : state) {
    const BreakWeek week = WeekOfBreaks(log.Read(), Today, 5);
    benchmark::DoNotOptimize(WeekCsv(week).size());
  }
}

}  // namespace

BENCHMARK(ReadAYearOfLog)->Unit(benchmark::kMillisecond);
BENCHMARK(WeekOutOfAYear)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenTheWeekOfAYearOfLog)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
