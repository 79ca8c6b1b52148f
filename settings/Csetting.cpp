#include "settings/Csetting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Application.h"
#include "platform/Translate.h"

namespace {
const char* const SettingsKey = "\\Software\\Varnholt\\Daybook";
const char* const RunKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";
}  // namespace

int32_t SettingOption::Clamped(int32_t stored) const {
  return Clamp != nullptr ? Clamp(stored) : std::clamp(stored, Minimum, Maximum);
}

// Absent, each is off: a new or an older store gets the breaks as they
// always came, until the user turns a choice on in Setup.
const std::vector<SettingOption>& CSetting::Options() {
  static const std::vector<SettingOption> options = {
      // Off unless the user chose it: breaks that suddenly reset would surprise.
      {"IdleReset", &CSetting::IdleReset, 0, 0, MaximumDelay, nullptr},
      {"WorkOnly", &CSetting::WorkOnly, 0, 0, 1, nullptr},
      {"WorkFrom", &CSetting::WorkFrom, DefaultWorkFrom, 0, MinutesPerDay - 1, WorkingHours::ClampFrom},
      {"WorkTo", &CSetting::WorkTo, DefaultWorkTo, 0, MinutesPerDay, WorkingHours::ClampTo},
      {"WorkDays", &CSetting::WorkDays, DefaultWorkDays, 1, EveryDay, WorkingHours::ClampDays},
      {"HoldBreaks", &CSetting::HoldBreaks, 0, 0, 1, nullptr},
      // A notice that no one asked for would be a change of the program.
      {"HourMemos", &CSetting::HourMemos, 0, 0, 1, nullptr},
  };
  return options;
}

void CSetting::readOptions(TRegistry* key) {
  for (const SettingOption& option : Options()) {
    const bool stored = key != nullptr && key->ValueExists(option.Name);
    this->*option.Value = option.Clamped(stored ? key->ReadInteger(option.Name) : option.Default);
  }
}

CSetting::CSetting() : Registry(new TRegistry) {
  try {
    Load();
  } catch (...) {
    delete Registry;
    throw;
  }
}

CSetting::~CSetting() { delete Registry; }

void CSetting::Load() {
  Registry->RootKey = HKEY_LOCAL_MACHINE;
  bool opened = Registry->OpenKey(SettingsKey, false);
  if (!opened) {
    // A store that is there but unread holds values that the defaults must
    // not replace, not even in memory, where Setup would save them.
    if (Registry->StoreUnread()) throw ERegistryException(Registry->LastError());
    Delay = 30;
    AutoRun = 1;
    readOptions(nullptr);
    if (Registry->OpenKey(SettingsKey, true)) {
      // Another copy may have written the key since the first look.
      opened = Registry->ValueExists("Delay") || Registry->ValueExists("AutoRun");
      if (!opened) {
        Registry->WriteIntegers({{"Delay", 30}, {"AutoRun", 1}});
        Registry->CloseKey();
      }
    } else if (Registry->StoreUnread()) {
      throw ERegistryException(Registry->LastError());
    }
  }
  if (opened) {
    Delay = Registry->ReadInteger("Delay");
    AutoRun = Registry->ReadInteger("AutoRun");
    readOptions(Registry);
    readRecordFileValues();
    readPauseUntil();
    Registry->CloseKey();
    // A value typed into the store keeps its meaning, 0 included, which
    // switches the breaks off; only what no timer can count is brought to
    // the nearest period it can, and the store keeps what it holds.
    Delay = std::clamp(Delay, 0, LongestDelay);
  }
  CurDIR = DataFolder();
  DaybookFile = RecordFileIn(CurDIR);
  LogFile = CurDIR + "log.txt";
  const AnsiString unsafe = UnsafeFileReason(DaybookFile);
  if (!unsafe.empty())
    throw EFOpenError(
        FillIn(Translate("CSetting", "The record file %1 cannot be used, because %2."), {DaybookFile, unsafe}));
}

void CSetting::Save() {
  Registry->RootKey = HKEY_LOCAL_MACHINE;
  // A store that cannot be written is an error here: the user asked for the new values.
  if (!Registry->OpenKey(SettingsKey, true)) throw ERegistryException(Registry->LastError());
  // One write of the store: a failure leaves every value as it was.
  Registry->BeginUpdate();
  Registry->WriteString("CurDIR", CurDIR);
  Registry->WriteString("DaybookFile", DaybookFile);
  Registry->WriteString("LogFile", LogFile);
  Registry->WriteInteger("Delay", Delay);
  Registry->WriteInteger("AutoRun", AutoRun);
  for (const SettingOption& option : Options()) Registry->WriteInteger(option.Name, this->*option.Value);
  Registry->EndUpdate();
  Registry->CloseKey();
  if (AutoRun == 1) {
    Registry->OpenKey(RunKey, false);
    Registry->WriteString("Daybook", ExeName());
    Registry->CloseKey();
  } else if (AutoRun == 0) {
    Registry->OpenKey(RunKey, false);
    Registry->DeleteValue("Daybook");
    Registry->CloseKey();
  }
}

// What the memo store learnt of the record file. A value of another type was
// not written by this program: it is as good as missing.
void CSetting::readRecordFileValues() {
  const auto text = [this](const char* name) {
    try {
      return Registry->ValueExists(name) ? Registry->ReadString(name) : AnsiString();
    } catch (const ERegistryException&) {
      return AnsiString();
    }
  };
  KeyFormat = text("KeyFormat");
  KeyFormatFile = text("KeyFormatFile");
  StoredCurDIR = text("CurDIR");
  StoredDaybookFile = text("DaybookFile");
  try {
    KeysNotShown = Registry->ValueExists("KeysNotShown") ? Registry->ReadInteger("KeysNotShown") : 0;
  } catch (const ERegistryException&) {
    KeysNotShown = 0;
  }
}

void CSetting::SaveKeyFormat() {
  Registry->RootKey = HKEY_LOCAL_MACHINE;
  if (!Registry->OpenKey(SettingsKey, true)) throw ERegistryException(Registry->LastError());
  Registry->BeginUpdate();
  Registry->WriteString("KeyFormat", KeyFormat);
  Registry->WriteString("KeyFormatFile", KeyFormatFile);
  Registry->EndUpdate();
  Registry->CloseKey();
}

void CSetting::SaveKeysNotShown() {
  Registry->RootKey = HKEY_LOCAL_MACHINE;
  if (!Registry->OpenKey(SettingsKey, true)) throw ERegistryException(Registry->LastError());
  Registry->WriteInteger("KeysNotShown", KeysNotShown);
  Registry->CloseKey();
}

namespace {

// "2026-12-18T07:00:00", to the second.
AnsiString pauseText(TDateTime local) {
  int year, month, day, hour, minute, second, millisecond;
  const TDateTime whole = std::round(local * 86400) / 86400;
  DecodeDate(whole, year, month, day);
  DecodeTime(whole, hour, minute, second, millisecond);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

bool readPauseText(const AnsiString& text, TDateTime& local) {
  int year, month, day, hour, minute, second;
  char end;
  if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour,
                                       &minute, &second, &end) != 6)
    return false;
  TDateTime date, time;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, time)) return false;
  local = date + time;
  return true;
}

}  // namespace

// A value that does not read as an end was not written by this program: no
// pause is taken up.
void CSetting::readPauseUntil() {
  PauseUntil = 0;
  try {
    if (Registry->ValueExists("PauseUntil") && !readPauseText(Registry->ReadString("PauseUntil"), PauseUntil))
      PauseUntil = 0;
  } catch (const ERegistryException&) {
    PauseUntil = 0;
  }
}

void CSetting::SavePauseUntil() {
  Registry->RootKey = HKEY_LOCAL_MACHINE;
  if (!Registry->OpenKey(SettingsKey, true)) throw ERegistryException(Registry->LastError());
  if (PauseUntil > 0) {
    Registry->WriteString("PauseUntil", pauseText(PauseUntil));
  } else if (Registry->ValueExists("PauseUntil")) {
    Registry->BeginUpdate();
    Registry->DeleteValue("PauseUntil");
    Registry->EndUpdate();
  }
  Registry->CloseKey();
}

bool CSetting::AutoRunEntryExists() {
  Registry->RootKey = HKEY_LOCAL_MACHINE;
  const bool exists = Registry->OpenKey(RunKey, false) && Registry->ValueExists("Daybook");
  Registry->CloseKey();
  return exists;
}
