#include "ui/Startup.h"

#include <QThread>
#include <cstdio>
#include <memory>

#include "platform/Application.h"
#include "platform/FileStream.h"
#include "platform/Registry.h"
#include "platform/Translate.h"

#include "desktop/CommandLine.h"
#include "desktop/Display.h"
#include "desktop/QuitSignals.h"
#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "desktop/SingleInstance.h"
#include "desktop/Start.h"
#include "desktop/sync/CalDavDiscovery.h"
#include "desktop/sync/CalendarSync.h"
#include "desktop/sync/SyncSettings.h"
#include "ui/MainForm.h"
#include "ui/fAboutForm.h"
#include "ui/fBreakForm.h"
#include "ui/fMemoForm.h"
#include "ui/fOutputForm.h"
#include "ui/fSettingForm.h"
#include "ui/fSyncForm.h"
#include "ui/WorkArea.h"

namespace {

std::unique_ptr<Session> session;
bool inMainLoop = false;
QtMessageHandler qtMessageHandler = nullptr;

// Qt's X11 platform ends the program with exit() when the display's connection
// breaks, and says so first: the last moment at which the slot being typed
// can still be saved.
void watchForALostDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("The X11 connection broke")) && Form1 != nullptr &&
      QThread::currentThread() == qApp->thread())
    Form1->SavePendingSlotAtOnce();
  if (qtMessageHandler != nullptr) qtMessageHandler(type, context, message);
}

// Asked before the first window: the calendar shows either the older
// program's memos or none.
bool askToTakeOver(const OlderRecordFile& older) {
  const AnsiString question =
      FillIn(Translate("Startup",
                       "Memos of the older program were found in\n%1\n\nThe file holds %n memo(s). Copy them into "
                       "Respito? The file stays as it is, so the older program still shows them. No starts with an "
                       "empty calendar and does not ask again.",
                       nullptr, older.memos),
             {older.fileName});
  return ApplicationMessageBox(question, ApplicationTitle, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Saves the slot being typed, or keeps it for the next start, and ends the
// program; false when the memo is lost.
bool quitSaving() {
  if (Form1 == nullptr) return true;
  const int code = Form1->QuitOnSignal();
  // An exit outside the main loop would end every event loop still to come.
  if (inMainLoop) QCoreApplication::exit(code);
  return code == 0;
}

// Calendar Sync's "Find calendars": the server asked with the password
// typed, the pins kept so far trusted.
std::vector<CalendarInfo> findCalendars(const QString& address, const QString& user, const QString& password) {
  SyncSettings settings = SyncSettings::Load();
  settings.calendarUrl = CalDavAddress(address).toString();
  settings.user = user;
  settings.plainHttpConfirmed = settings.plainHttpConfirmed || !SyncSettings::NeedsPlainHttpConsent(address);
  CalDavAccount account = CalendarSync::AccountOf(settings);
  account.password = password;
  CalDavDiscovery discovery(account);
  CalendarError error;
  const std::optional<std::vector<CalendarFound>> found = discovery.Calendars(&error);
  if (!found) {
    const QString why = error.detail.isEmpty() ? CalendarSync::FailureText(error.kind) : error.detail;
    const QByteArray refused = discovery.RefusedCertificate();
    if (error.kind == CalendarFailure::Certificate && !refused.isEmpty())
      throw TSyncForm::UntrustedCertificate(why, account.url.host(), account.url.port(443),
                                            QString::fromLatin1(refused).toLower());
    throw std::runtime_error(why.toStdString());
  }
  std::vector<CalendarInfo> calendars;
  for (const CalendarFound& calendar : *found)
    if (calendar.holdsEvents) calendars.push_back({calendar.url.toString(), calendar.displayName});
  return calendars;
}

}  // namespace

void QuitOnSignals() {
  OnQuitSignals([] { quitSaving(); });
}

void SaveTypingWhenTheDisplayIsLost() {
  if (qtMessageHandler == nullptr) qtMessageHandler = qInstallMessageHandler(watchForALostDisplay);
}

void CreateForms(TApplication& application) {
  KeepWindowsInWorkArea();
  session.reset(new Session(nullptr, askToTakeOver));
  session->FollowSubscriptions();
  application.CreateForm(Form1);
  application.CreateForm(BreakForm);
  Form1->FollowTheNotice();
  application.CreateForm(SettingForm, Form1);
  application.CreateForm(MemoForm, Form1);
  application.CreateForm(OutputForm, Form1);
  application.CreateForm(AboutBox, Form1);
}

void DestroyFormsAndSession(TApplication& application) {
  application.DestroyForms();
  session.reset();
}

void PreferX11OnWayland() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY")) return;
  // Wayland stays the fallback where the X11 platform cannot start.
  qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

int RunProgram(int& argc, char** argv) {
  // The command line needs no display, so no window's application is made.
  if (CommandLine::Wanted(argc, argv)) return CommandLine::Run(argc, argv);
  // Qt would abort with a core dump; an ssh session or a text console
  // hears why, and what works there.
  if (!DisplayReachable(argc, argv)) return CommandLine::NoDisplay(argc, argv);
  PreferX11OnWayland();
  TApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  application.setDesktopFileName("respito");
  StartRunTime(application);
  // A shortcut or a start entry that carries a word still opens the window.
  std::fputs(CommandLine::IgnoredWordsNote(argc, argv).toLocal8Bit().constData(), stderr);
  const GuardedRecordFile guarded = GuardTheRecordFile(SingleInstance::Role::Window);
  SingleInstance& instance = *guarded.guard;
  // A start that fails says so to whoever started it: a script, a session
  // manager, the desktop's launcher.
  if (!instance.Error().empty()) {
    ShowErrorBox(instance.Error());
    return 1;
  }
  if (!instance.IsFirst()) return instance.HandOver();
  ClaimTheRecordFile(guarded.recordFile);
  // And of the settings, which the window saves.
  RemoveSaveLeftovers(TRegistry::StoreFileName());
  int code = 0;
  try {
    CreateForms(application);
    TSyncForm::FindCalendarsWith = findCalendars;
    TSyncForm::SyncNowWith = [] { CurrentSession().Sync().SyncNow(); };
    QObject::connect(&instance, &SingleInstance::Activate, Form1, &TForm1::Restore1Click);
    instance.AnswerRequestsWith([](const QByteArray& request) {
      // The window closes here; the answer still goes out before the event
      // loop ends.
      if (request.startsWith("quit")) {
        if (!CommandLine::QuitInTime(request)) return QByteArray("error");
        return quitSaving() ? QByteArray("ok")
                            : "error " + TForm1::tr("The memo being typed could be neither saved nor kept for the "
                                                    "next start.").toUtf8().toBase64();
      }
      return CommandLine::Answer(CurrentSession(), request);
    });
    instance.AnswerLaterWith([](const QByteArray& request, SingleInstance::Reply reply) {
      CommandLine::AnswerSync(CurrentSession(), request, reply);
    });
    QuitOnSignals();
    SaveTypingWhenTheDisplayIsLost();
    Form1->show();
    CurrentSession().Sync().Start();
    if (!instance.Notice().empty()) ShowMessage(instance.Notice(), MB_ICONWARNING);
    inMainLoop = true;
    code = application.exec();
    inMainLoop = false;
  } catch (const Exception& error) {
    ShowErrorBox(TApplication::MessageOf(error));
    code = 1;
  } catch (...) {
    // Anything but the run time's own errors has no message to show.
    ShowErrorBox(QString());
    code = 1;
  }
  DestroyFormsAndSession(application);
  return code;
}
