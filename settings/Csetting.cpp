#include "settings/Csetting.h"


#include "platform/Application.h"

namespace {
const char* const SettingsKey = "\\Software\\Varnholt\\Daybook";
const char* const RunKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";
}  // namespace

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
  if (Registry->OpenKey(SettingsKey, false)) {
    Delay = Registry->ReadInteger("Delay");
    AutoRun = Registry->ReadInteger("AutoRun");
    // Stores of earlier versions lack it; they get the default.
    IdleReset = Registry->ValueExists("IdleReset") ? Registry->ReadInteger("IdleReset") : DefaultIdleReset;
    Registry->CloseKey();
    IdleReset = IdleReset < 0 ? 0 : IdleReset > MaximumDelay ? MaximumDelay : IdleReset;
    // A value from outside the range would overflow the period in
    // milliseconds or silently switch breaks off; the store keeps it.
    Delay = Delay < MinimumDelay ? MinimumDelay : Delay > MaximumDelay ? MaximumDelay : Delay;
  } else {
    Delay = 30;
    AutoRun = 1;
    IdleReset = DefaultIdleReset;
    if (Registry->OpenKey(SettingsKey, true)) {
      Registry->WriteIntegers({{"Delay", 30}, {"AutoRun", 1}});
      Registry->CloseKey();
    }
  }
  CurDIR = DataFolder();
  DaybookFile = CurDIR + "record.txt";
  LogFile = CurDIR + "log.txt";
}

void CSetting::Save() {
  Registry->RootKey = HKEY_LOCAL_MACHINE;
  if (Registry->OpenKey(SettingsKey, true)) {
    Registry->WriteString("CurDIR", CurDIR);
    Registry->WriteString("DaybookFile", DaybookFile);
    Registry->WriteString("LogFile", LogFile);
    Registry->WriteInteger("Delay", Delay);
    Registry->WriteInteger("AutoRun", AutoRun);
    Registry->WriteInteger("IdleReset", IdleReset);
    Registry->CloseKey();
  }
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
