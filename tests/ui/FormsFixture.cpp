#include "FormsFixture.h"

#include "platform/Application.h"
#include "platform/Registry.h"
#include "ui/MainForm.h"
#include "ui/Startup.h"

TApplication& testApplication() { return *static_cast<TApplication*>(QCoreApplication::instance()); }

void FormsFixture::setUpHome() {
  home.reset(new TempHome);
  shown.clear();
  answers.clear();
  LastRow = -1;
  SetMessageBoxAnswerer([this](const QString& text, const QString& caption, int flags) {
    shown.append({text, caption, flags});
    return answers.isEmpty() ? IDOK : answers.takeFirst();
  });
  SetWebPageOpener([this](const QString& address) { shown.append({address, "browser", 0}); });
}

void FormsFixture::startForms() { CreateForms(testApplication()); }

void FormsFixture::tearDown() {
  testApplication().DestroyForms();
  SetMessageBoxAnswerer(nullptr);
  SetWebPageOpener(nullptr);
  home.reset();
}

void FormsFixture::writeSettings(const AnsiString& valueLines) {
  MakeFolders(ConfigHome() + "/respito");
  WriteFileBytes(TRegistry::StoreFileName(),
                 "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Varnholt\\Daybook]\n" + valueLines);
}

AnsiString FormsFixture::recordFile() const { return home->appDir + "record.txt"; }

AnsiString FormsFixture::recordBytes() const { return ReadFileBytes(recordFile()); }

AnsiString FormsFixture::keyOf(int year, int month, int day, int hour) {
  return DateTimeToStr(EncodeDate(year, month, day) + EncodeTime(hour, 0, 0, 0));
}
