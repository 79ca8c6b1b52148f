#include "ui/Startup.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/FileStream.h"
#include "platform/Registry.h"
#include "platform/Translate.h"

#include "breaks/fBreakForm.h"
#include "settings/fSettingForm.h"
#include "ui/Forms.h"
#include "ui/MainForm.h"
#include "ui/SingleInstance.h"
#include "ui/fAboutForm.h"
#include "ui/fMemoForm.h"
#include "ui/fOutputForm.h"

void CreateForms(TApplication& application) {
  application.CreateForm(Form1);
  application.CreateForm(BreakForm);
  application.CreateForm(SettingForm, Form1);
  application.CreateForm(MemoForm, Form1);
  application.CreateForm(OutputForm, Form1);
  application.CreateForm(AboutBox, Form1);
}

QString InterfaceLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty()) return value;
  }
  return "C";
}

void InstallTranslations(QCoreApplication& application) {
  const QLocale language(InterfaceLanguage());
  // English is the program's own language: nothing to load, nothing changes.
  if (language.language() != QLocale::English && language.language() != QLocale::C) {
    auto* own = new QTranslator(&application);
    if (own->load(language, "respito", "_", ":/i18n"))
      application.installTranslator(own);
    else
      delete own;
    // Qt's own texts: the standard buttons, the file dialog, the context menus.
    auto* qt = new QTranslator(&application);
    if (qt->load(language, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      application.installTranslator(qt);
    else
      delete qt;
  }
  SetTranslator([](const char* context, const char* text) {
    return QCoreApplication::translate(context, text).toStdString();
  });
}

void PreferX11OnWayland() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY")) return;
  // Wayland stays the fallback where the X11 platform cannot start.
  qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

int RunProgram(int& argc, char** argv) {
  PreferX11OnWayland();
  TApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  application.setDesktopFileName("respito");
  InstallTranslations(application);
  FormatSettings = FormatSettingsFromLocale();
  ApplicationTitle = "Respito";
  const AnsiString dataFolder = DataFolder();
  SingleInstance instance(dataFolder);
  if (!instance.Error().empty()) {
    ShowErrorBox(instance.Error());
    return 0;
  }
  if (!instance.IsFirst()) return instance.HandOver();
  // The lock is ours: what a killed save left behind belongs to no one.
  RemoveSaveLeftovers(dataFolder + "record.txt");
  RemoveSaveLeftovers(TRegistry::StoreFileName());
  try {
    CreateForms(application);
    QObject::connect(&instance, &SingleInstance::Activate, Form1, &TForm1::Restore1Click);
    Form1->show();
    application.exec();
  } catch (const Exception& error) {
    ShowErrorBox(error.Message);
  } catch (...) {
    // Anything but the run time's own errors has no message to show.
    ShowErrorBox(QString());
  }
  application.DestroyForms();
  return 0;
}
