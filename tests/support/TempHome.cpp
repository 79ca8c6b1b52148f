/*
 * Gives each test known surroundings and puts the process's globals back afterwards. The
 * constructor lets the platform's enter() make the folder first, since the executable's name comes
 * out of it, then fixes the format settings and both clocks; the destructor resets these and
 * removes the folder. Message boxes reach their recorder through one pointer shared by the whole
 * file.
 */
#include "support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/Application.h"
#include "platform/MonotonicClock.h"
#include "platform/FileStream.h"

AnsiString ReadFileBytes(const AnsiString& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFileBytes(const AnsiString& fileName, const AnsiString& bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool FileExists(const AnsiString& fileName) {
  struct stat info {};
  return ::stat(fileName.c_str(), &info) == 0;
}

TFormatSettings BritishFormat() {
  TFormatSettings f;
  f.ShortDateFormat = "dd/mm/yyyy";
  f.DateSeparator = '/';
  f.LongTimeFormat = "hh:mm:ss";
  f.TimeSeparator = ':';
  f.TimeAMString = "AM";
  f.TimePMString = "PM";
  return f;
}

TFormatSettings DefaultFormat() { return TFormatSettings(); }

TFormatSettings IsoDotFormat() {
  TFormatSettings f;
  f.ShortDateFormat = "yyyy/mm/dd";
  f.DateSeparator = '-';
  f.LongTimeFormat = "hh:mm:ss";
  f.TimeSeparator = '.';
  f.TimeAMString = "";
  f.TimePMString = "";
  return f;
}

// The global format settings are copied before the body replaces them, so the destructor can give
// them back.
TempHome::TempHome() : savedFormat_(FormatSettings) {
  enter();
  SetExeName(exeName);
  FormatSettings = BritishFormat();
  SetFixedNow(EncodeDate(2026, 12, 15) + EncodeTime(10, 30, 0, 0));
  SetFixedMonotonic(MonotonicStart);
}

TempHome::~TempHome() {
  leave();
  SetClock(nullptr);
  SetMonotonicClock(nullptr);
  SetExeName("");
  SetWriteFault(nullptr);
  FormatSettings = savedFormat_;
  // With an error code, a folder that cannot be removed does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

void TempHome::SetFixedNow(TDateTime now) {
  SetClock([now] { return now; });
}

void TempHome::SetFixedMonotonic(int64_t milliseconds) {
  SetMonotonicClock([milliseconds] { return milliseconds; });
}

namespace {
// The handler looks here at each message box, so one recorder may live at a time.
RecordedMessages* recording = nullptr;
}  // namespace

RecordedMessages::RecordedMessages() {
  recording = this;
  SetMessageBoxHandler([](const AnsiString& text, const AnsiString&, int) {
    recording->texts.push_back(text);
    return IDOK;
  });
}

RecordedMessages::~RecordedMessages() {
  SetMessageBoxHandler(nullptr);
  recording = nullptr;
}
