/*
 * Carries out the program's options without a window: it adds, lists and finds memos, asks a
 * running copy to quit, and sets up and runs the calendar sync. Run parses the arguments; listing
 * and finding just read the record file, while adding and syncing first try for the
 * single-instance lock. The process that gets the lock does the work itself, and otherwise it
 * sends a request to the copy that holds it. Both ends of that exchange are here, so the writers
 * and readers of a request must change together. Requests are words parted by single blanks; memo
 * texts and messages travel in Base64, which holds no blank.
 */
#include "desktop/CommandLine.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimeZone>
#include <QRegularExpression>
#include <QUrl>
#include <QStringDecoder>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "desktop/Arguments.h"
#include "desktop/Console.h"
#include "desktop/DaySheet.h"
#include "desktop/MemoSearch.h"
#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "desktop/SingleInstance.h"
#include "desktop/Start.h"
#include "desktop/Translations.h"
#include "desktop/sync/CalDavCollection.h"
#include "desktop/sync/CalendarSync.h"
#include "desktop/sync/Secrets.h"
#include "desktop/sync/SyncEngine.h"
#include "desktop/sync/SyncState.h"
#include "desktop/sync/SyncSettings.h"
#include "platform/AnsiText.h"
#include "platform/Application.h"
#include "platform/FileStream.h"
#include "platform/Registry.h"
#include "store/Cdaybook.h"
#include "store/Slots.h"

namespace {

// The exit statuses a script sees. Failed also stands for a search that found nothing, so a 1 can
// come without a message on standard error.
enum ExitCode { Done = 0, Failed = 1, WrongOptions = 2 };

void print(std::FILE* stream, const QString& text) {
  WriteToStandard(stream == stdout ? StandardStream::Output : StandardStream::Error, text);
}

// Without a display there is no one to click a message box: what the core
// would show goes to standard error, and a question takes its default.
int messageToStandardError(const AnsiString& text, const AnsiString&, int flags) {
  print(stderr, "respito: " + ToQString(text) + "\n");
  // The low four bits of the flags tell which buttons a box has; whatever is not a yes-or-no
  // question counts as answered with OK. For MB_YESNO the default button decides: with
  // MB_DEFBUTTON2 the answer is IDNO, without it IDYES.
  if ((flags & 0x0F) != MB_YESNO) return IDOK;
  return (flags & MB_DEFBUTTON2) != 0 ? IDNO : IDYES;
}

// Qt's own options for a window (-platform, -style, a session manager's
// -session) start the window as before. 0: not one of them; else how many
// arguments it takes up with its value.
int windowOptionLength(const char* argument) {
  // These stand alone and take up one argument; those in the next table take their value as a
  // second one. A name in the wrong table would make Wanted and IgnoredWordsNote misread the
  // argument after it.
  static const char* const flags[] = {"reverse", "widgetcount", "sync"};
  static const char* const valued[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                       "qwindowtitle", "qwindowicon", "session", "style", "stylesheet",
                                       "display", "geometry", "name", "title", "visual"};
  if (argument[0] != '-') return 0;
  // One dash or two lead to the same name: -style and --style both give "style". For "-" alone the
  // name is empty and matches neither table.
  const char* name = argument + (argument[1] == '-' ? 2 : 1);
  // X11's -sync is Qt's; --sync is the calendar's.
  if (argument[1] == '-' && std::strcmp(name, "sync") == 0) return 0;
  for (const char* known : flags)
    if (std::strcmp(name, known) == 0) return 1;
  for (const char* known : valued)
    if (std::strcmp(name, known) == 0) return 2;
  return 0;
}

// An argument that asks for the command line: "-" alone is a word.
bool isOption(const char* argument) { return argument[0] == '-' && argument[1] != '\0'; }

// Padded to two digits, so 7 gives "07:00", which is how --at wants its hour written.
QString slotLabel(int hour) { return QString("%1:00").arg(hour, 2, 10, QChar('0')); }

// A memo on one line that reads back as it is: a CR LF pair is the memo's
// line break, a CR alone is kept apart from it.
QString oneLine(const AnsiString& memo) {
  const QString text = ToQString(memo);
  QString line;
  line.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      // The backslash is doubled so that the escapes stay unambiguous: a memo that holds a
      // backslash and the letter n comes out with two backslashes, a real line feed with one.
      case '\\': line += QLatin1String("\\\\"); break;
      case '\t': line += QLatin1String("\\t"); break;
      case '\r': line += QLatin1String("\\r"); break;
      case '\n': line += QLatin1String("\\n"); break;
      default: line += c;
    }
  }
  return line;
}

// One memo as a line of JSON; a key that reads as no instant has no date.
QString jsonLine(const CDaybook& memos, const CTimeText& memo) {
  QJsonObject object;
  TDateTime instant = 0;
  if (memos.TryInstantOf(memo, instant)) {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeTime(instant, hour, minute, second, millisecond);
    object.insert("date", QDateOf(instant).toString(Qt::ISODate));
    object.insert("hour", QTime(hour, minute).toString("HH:mm"));
  } else {
    // A default QJsonValue is null, so both keys are there in either case and a script has to test
    // only their values.
    object.insert("date", QJsonValue());
    object.insert("hour", QJsonValue());
  }
  // The text goes in unescaped, without oneLine: JSON writes line breaks as escapes itself, and
  // the compact form adds none, so the object stays on one line.
  object.insert("text", ToQString(memo.Text));
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + "\n";
}

QString tryHelp() { return CommandLine::tr("Try 'respito --help' for more information.") + "\n"; }

}  // namespace

// Steps over Qt's window options with their values and stops at the first other argument that
// begins with a dash. "-style fusion" gives false and "-style fusion --list" true. Plain words are
// stepped over, so words alone do not ask for the command line.
bool CommandLine::Wanted(int argc, char** argv) {
  for (int index = 1; index < argc;) {
    const int window = windowOptionLength(argv[index]);
    if (window == 0 && isOption(argv[index])) return true;
    // A valued option at the very end moves the index one past argc, which is why the loop tests
    // for less than and not for equality.
    index += window == 0 ? 1 : window;
  }
  return false;
}

// Takes the same steps as Wanted, so that the value of a window option is not reported as ignored:
// "-style fusion buy milk" names "buy milk". It collects options that are not Qt's as well, so the
// note fits only where Wanted said no. Empty when there is nothing to report.
QString CommandLine::IgnoredWordsNote(int argc, char** argv) {
  QStringList words;
  for (int index = 1; index < argc;) {
    const int window = windowOptionLength(argv[index]);
    if (window == 0) words << QString::fromLocal8Bit(argv[index]);
    index += window == 0 ? 1 : window;
  }
  if (words.isEmpty()) return QString();
  return "respito: " + tr("Ignored \"%1\": the window takes no words, only options.").arg(words.join(' ')) + "\n";
}

int CommandLine::NoDisplay(int& argc, char** argv) {
  // A QCoreApplication needs no display, so it can be built where the window's application cannot.
  QCoreApplication application(argc, argv);
  StartRunTime(application);
  print(stderr, "respito: " + tr("Respito's window needs a display, and none was found; the options --add, --list and "
                                 "--find work without one.") +
                    "\n" + tryHelp());
  return Failed;
}

// Gives the reason why the bytes cannot be a memo, or an empty string when they can. Run asks it
// about the arguments and ReadRequest about the text of a request, so the receiving copy does not
// depend on its sender having checked.
QString CommandLine::RefusalOf(const QByteArray& bytes) {
  // Looked for separately, since both characters are valid UTF-8 and the decoder below would let
  // them pass.
  if (bytes.contains('\x03') || bytes.contains('\0'))
    return tr("A memo cannot hold the control characters 0x03 and 0x00.");
  // Stateless makes a sequence that is cut off at the end of the bytes an error; a decoder that
  // keeps its state would wait for the rest and report nothing.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder finds the faults only while it decodes.
  const QString decoded = decoder.decode(bytes);
  if (decoder.hasError()) return tr("The text is not UTF-8.");
  return QString();
}

// Works out what an addition makes of a slot without touching the store, so that Answer in the
// running copy and Run under the lock decide by the same rules. An empty text before stands for a
// slot without a memo.
CommandLine::Outcome CommandLine::OutcomeOf(const AnsiString& before, const Addition& addition) {
  Outcome outcome;
  const AnsiString& text = addition.text;
  switch (addition.mode) {
    case Mode::Replace: outcome.after = text; break;
    // The line break goes in only between two texts: "a" and "b" give "a", CR LF, "b", while an
    // empty side leaves the other as it is.
    case Mode::Append: outcome.after = before.empty() ? text : text.empty() ? before : before + "\r\n" + text; break;
    case Mode::IfEmpty:
      // A script that sends its memo again finds it saved; any other memo
      // there is the user's, and only --replace may drop it.
      if (!before.empty() && before != text) {
        outcome.what = Outcome::Refused;
        outcome.refusal = tr("%1 already holds a memo; use --replace or --append").arg(slotLabel(addition.hour));
        return outcome;
      }
      outcome.after = text;
      break;
  }
  // Comparing the texts covers every way of changing nothing: the same memo sent again, an empty
  // text appended, or a memo replaced by itself. None of these leads to a save.
  outcome.what = outcome.after == before ? Outcome::Nothing : Outcome::Save;
  return outcome;
}

// Answer, DayListing and Run all build their keys here, so that the same day and hour give the
// same key in each of them.
TDateTime CommandLine::SlotKeyOf(const QDate& day, int hour) {
  return ComposeDateTime(DateOf(day), EncodeTime(hour, 0, 0, 0));
}

// Writes the key as text in the store's own format and reads it back. Only an exact match counts,
// since a format that drops part of the date would read back as the key of another slot.
bool CommandLine::KeyHolds(const CDaybook& memos, TDateTime key) {
  TDateTime back = 0;
  return TryStrToDateTime(memos.KeyText(key), back, memos.KeyFormat()) && back == key;
}

namespace {
// "set" and "append" are what older command lines send; "new" fills an
// empty slot only.
const char* modeWord(CommandLine::Mode mode) {
  // ReadRequest knows these three words and refuses a request with another one, so a new word is
  // of use only where the receiving copy knows it too.
  switch (mode) {
    case CommandLine::Mode::Replace: return "set";
    case CommandLine::Mode::Append: return "append";
    case CommandLine::Mode::IfEmpty: break;
  }
  return "new";
}
}  // namespace

// The deadline is in wall-clock milliseconds since the epoch, which the asking and the asked
// process can both compare with their own reading of the clock.
QByteArray CommandLine::QuitRequestOf(qint64 deadline) { return "quit " + QByteArray::number(deadline); }

// False for a request that is no quit and also for a quit that is read too late: its sender has
// given up by then, and the window should not close on the user after that. A request read at the
// very millisecond of the deadline still counts.
bool CommandLine::QuitInTime(const QByteArray& request) {
  const QList<QByteArray> parts = request.split(' ');
  // split keeps empty parts, so a doubled blank makes three parts and the request is refused.
  if (parts.size() != 2 || parts[0] != "quit") return false;
  bool number = false;
  const qint64 deadline = parts[1].toLongLong(&number);
  return number && QDateTime::currentMSecsSinceEpoch() <= deadline;
}

QByteArray CommandLine::RequestOf(const Addition& addition) {
  // The parts are the word, the day, the hour, the mode and the text: "hi" for a new memo at ten
  // ends in "10 new aGk=". An empty text leaves an empty fifth part, which split keeps, so the
  // count of parts still holds.
  QByteArray request = "add " + addition.day.toString(Qt::ISODate).toLatin1() + " " +
                       QByteArray::number(addition.hour) + " " + modeWord(addition.mode) + " " +
                       QByteArray::fromStdString(addition.text).toBase64();
  // Zero stands for no deadline and leaves the sixth part out; ReadRequest refuses a deadline
  // written as zero or less.
  if (addition.deadline > 0) request += " " + QByteArray::number(addition.deadline);
  return request;
}

// Fills the addition as it goes, so after a false some fields may already be set and the addition
// must not be used.
bool CommandLine::ReadRequest(const QByteArray& request, Addition& addition) {
  const QList<QByteArray> parts = request.split(' ');
  if ((parts.size() != 5 && parts.size() != 6) || parts[0] != "add") return false;
  addition.deadline = 0;
  if (parts.size() == 6) {
    bool number = false;
    addition.deadline = parts[5].toLongLong(&number);
    if (!number || addition.deadline <= 0) return false;
  }
  // A day that does not exist becomes an invalid QDate, which the check below refuses together
  // with an hour outside 0 to 23.
  addition.day = QDate::fromString(QString::fromLatin1(parts[1]), Qt::ISODate);
  bool number = false;
  addition.hour = parts[2].toInt(&number);
  if (!addition.day.isValid() || !number || addition.hour < 0 || addition.hour > 23) return false;
  if (parts[3] == "new")
    addition.mode = Mode::IfEmpty;
  else if (parts[3] == "set")
    addition.mode = Mode::Replace;
  else if (parts[3] == "append")
    addition.mode = Mode::Append;
  else
    return false;
  // Without this flag Qt skips characters that are not Base64, and a damaged request would save a
  // text other than the one sent.
  const auto text = QByteArray::fromBase64Encoding(parts[4], QByteArray::AbortOnBase64DecodingErrors);
  if (!text || !RefusalOf(*text).isEmpty()) return false;
  addition.text = (*text).toStdString();
  return true;
}

// The running copy's side of --add. It answers "ok" also when the slot already holds the wanted
// text and nothing is saved. A failure while the memo is looked up or handed over becomes an error
// answer, so the sender learns the reason instead of waiting for its deadline.
QByteArray CommandLine::Answer(Session& session, const QByteArray& request) {
  Addition addition;
  if (!ReadRequest(request, addition)) return "error " + tr("The request was not understood.").toUtf8().toBase64();
  // By now the sender has told its user that the memo was not saved. Saving it after all would
  // contradict that, and an --append given once more would then add the text twice.
  if (addition.deadline > 0 && QDateTime::currentMSecsSinceEpoch() > addition.deadline)
    return "error " + tr("The request came after its sender stopped waiting; the memo was not saved.").toUtf8().toBase64();
  try {
    CDaybook& memos = session.Memos();
    // The outcome is decided on the memo found below, so whatever this call changes in the store
    // has to be in place first.
    session.Sheet().TakeOutsideChanges();
    const TDateTime key = SlotKeyOf(addition.day, addition.hour);
    const CTimeText* now = memos.Find(key);
    // Decided against this copy's store as it is now: no save can come
    // between, since requests and the window's own saves take turns.
    const Outcome outcome = OutcomeOf(now != nullptr ? Utf8Of(now->Text) : AnsiString(), addition);
    if (outcome.what == Outcome::Refused) return "error " + outcome.refusal.toUtf8().toBase64();
    if (outcome.what == Outcome::Save) session.Sheet().HandOver(key, outcome.after);
  } catch (const std::exception& error) {
    return "error " + TApplication::MessageOf(error).toUtf8().toBase64();
  }
  return "ok";
}

// Tells by the lock, not by the answer, whether the copy has ended: a copy that agreed to quit may
// still be saving. It asks until the request has got through once, then only looks at the lock
// every 50 milliseconds. Where no copy runs the first look gets the lock, and that is Done as
// well.
int CommandLine::QuitRunningCopy() {
  try {
    // One deadline serves for everything: the loop, the wait for the answer, and the request
    // itself, so that the copy does not quit after this process has reported failure.
    const qint64 givenUpAt = QDateTime::currentMSecsSinceEpoch() + QuitWaitMilliseconds;
    bool asked = false;
    for (;;) {
      // Made anew in each round: the guard of the round before ended with the loop body, and
      // IsFirst of the new one tells whether the lock has become free.
      const GuardedRecordFile guarded = GuardTheRecordFile(SingleInstance::Role::CommandLine);
      const AnsiString& recordFile = guarded.recordFile;
      SingleInstance& instance = *guarded.guard;
      if (!instance.Error().empty()) {
        print(stderr, "respito: " + ToQString(instance.Error()) + "\n");
        return Failed;
      }
      // No copy runs, or the one asked has ended and let go of the lock.
      if (instance.IsFirst()) return Done;
      // A window still starting holds the lock before it listens; an older
      // copy hears only a call to the front and never answers.
      if (!asked) {
        bool reached = false;
        const QByteArray answer = instance.Ask(QuitRequestOf(givenUpAt), givenUpAt, reached);
        // Set only when the request got through. A copy that does not listen yet is asked again in
        // the next round; one that has heard the request is not asked twice.
        asked = reached;
        // The message is shown but does not end the wait: if the lock still becomes free before
        // the deadline, the result is Done. The 6 skips "error ".
        if (answer.startsWith("error "))
          print(stderr, "respito: " + QString::fromUtf8(QByteArray::fromBase64(answer.mid(6))) + "\n");
      }
      if (QDateTime::currentMSecsSinceEpoch() > givenUpAt) {
        print(stderr, "respito: " +
                          tr("Respito is running with %1 and did not quit within %2 seconds.")
                              .arg(ToQString(SingleInstance::RealRecordFile(recordFile)))
                              .arg(QuitWaitMilliseconds / 1000) +
                          "\n");
        return Failed;
      }
      QThread::msleep(50);
    }
  } catch (const std::exception& error) {
    print(stderr, "respito: " + TApplication::MessageOf(error) + "\n");
    return Failed;
  }
}

// The order keeps the account and its password together: the password goes into the keyring before
// the settings name the account, and the password of a former account is deleted only after the
// settings were saved.
int CommandLine::SetUpCalendar(const QString& address, const QString& user) {
  QString note;
  SyncSettings settings = SyncSettings::Load(&note);
  if (!note.isEmpty()) print(stderr, "respito: " + note + "\n");
  // The consent to plain http belongs to the host it was given for: another calendar on the same
  // host keeps it, while an address on another host needs it anew.
  const bool sameHost = QUrl(address).host() == QUrl(settings.serverAddress).host();
  const bool consented = settings.plainHttpConfirmed && sameHost;
  if (SyncSettings::NeedsPlainHttpConsent(address) && !consented) {
    print(stderr, "respito: " +
                      tr("%1 is plain http to another computer: the password and the memos would cross the network "
                         "unprotected. Give its https address, or allow plain http in File, Calendar Sync.")
                          .arg(QUrl(address).host()) +
                      "\n");
    return Failed;
  }
  // Read only after the address has been accepted, so no one types a password for a setup that is
  // refused anyway. No line and an empty line both count as no password.
  const std::optional<QByteArray> typed = ReadUnseenLine(tr("Password for %1: ").arg(user), LongestPassword);
  if (!typed || typed->isEmpty()) {
    print(stderr, "respito: " + tr("No password came on standard input; give it on one line of at most %1 bytes.")
                                    .arg(LongestPassword) +
                      "\n");
    return Failed;
  }
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString password = decoder.decode(*typed);
  // Faulty bytes are decoded to replacement characters, so without this check a password other
  // than the one typed would be stored.
  if (decoder.hasError()) {
    print(stderr, "respito: " + tr("The password is not UTF-8.") + "\n");
    return Failed;
  }
  QString error;
  if (!SystemSecrets().Store(address, user, password, &error)) {
    print(stderr, "respito: " + error + "\n");
    return Failed;
  }
  // Copied before the settings are overwritten below; they are needed at the end to find the
  // password of the account given up.
  const QString formerServer = settings.serverAddress, formerUser = settings.user;
  // The time and result of the last sync belong to the calendar they came from. Setting up the
  // same address again, for a new password say, keeps them.
  if (address != settings.calendarUrl) {
    settings.lastSync = QDateTime();
    settings.lastResult.clear();
  }
  settings.serverAddress = address;
  settings.calendarUrl = address;
  settings.user = user;
  // An address that needs no consent clears it, even on the same host, so a later change back to
  // plain http has to be allowed again.
  settings.plainHttpConfirmed = consented && SyncSettings::NeedsPlainHttpConsent(address);
  try {
    settings.Save();
  } catch (const std::exception& failure) {
    print(stderr, "respito: " + TApplication::MessageOf(failure) + "\n");
    return Failed;
  }
  // The account given up keeps no password behind.
  if (!formerServer.isEmpty() && !formerUser.isEmpty() && (formerServer != address || formerUser != user))
    SystemSecrets().Delete(formerServer, formerUser, nullptr);
  print(stdout, tr("Calendar sync is set up with %1 for %2; the password is in the system keyring.").arg(address, user) +
                    "\n");
  return Done;
}

QByteArray CommandLine::SyncRequestOf(qint64 deadline) { return "sync " + QByteArray::number(deadline); }

// Answers through the callback because the result of the sync is handed to a function and not
// returned here. The lambda keeps its own copy of reply, which may therefore be called after this
// function has returned.
void CommandLine::AnswerSync(Session& session, const QByteArray& request,
                             const std::function<void(const QByteArray& answer)>& reply) {
  const QList<QByteArray> parts = request.split(' ');
  bool number = false;
  // The comma runs toLongLong for what it writes to number. It is reached only when there are
  // exactly two parts, so parts[1] exists.
  if (parts.size() != 2 || parts[0] != "sync" || (parts[1].toLongLong(&number), !number)) {
    reply("error " + tr("The request was not understood.").toUtf8().toBase64());
    return;
  }
  // There are three endings: no result, where why is the message; a result with a failure; and one
  // without. The last two carry the same kind of text, so only the first word tells the sender
  // which it was.
  session.Sync().SyncThen([reply](const std::optional<SyncResult>& result, const QString& why) {
    if (!result)
      reply("error " + why.toUtf8().toBase64());
    else
      reply((result->error.kind == CalendarFailure::None ? "ok " : "error ") +
            CalendarSync::ResultText(*result).toUtf8().toBase64());
  });
}

namespace {

// The sync where no copy runs: this process holds the record file's lock.
int syncAlone(const AnsiString& recordFile) {
  QString note;
  SyncSettings settings = SyncSettings::Load(&note);
  if (!note.isEmpty()) print(stderr, "respito: " + note + "\n");
  if (!settings.Configured()) {
    print(stderr, "respito: " +
                      CalendarSync::tr("Calendar sync is not set up: give --calendar and --user, or use File, "
                                       "Calendar Sync.") +
                      "\n");
    return Failed;
  }
  QString error;
  const std::optional<QString> password = SystemSecrets().Read(settings.serverAddress, settings.user, &error);
  SyncResult result;
  // A missing password becomes a result like that of a failed sync, so it is recorded and reported
  // the same way below. An empty error text is taken to mean that the keyring holds no password;
  // otherwise the keyring's own message is kept.
  if (!password) {
    result.failed = 1;
    result.error = {CalendarFailure::PasswordRefused,
                    error.isEmpty() ? CalendarSync::tr("no password in the system keyring") : error};
  } else {
    // As in Run, the record file is claimed before the store is opened for writing, and only by
    // the process that holds the lock.
    ClaimTheRecordFile(recordFile);
    CDaybook memos(recordFile, CDaybook::Access::ReadWrite);
    // The lambda refers to memos, so memos has to be declared before the sheet and outlive it.
    // With no window to take them over, changes go straight to SaveMemoIn.
    DaySheet sheet(memos, [&memos](TDateTime key, const AnsiString& text) { SaveMemoIn(memos, key, text); });
    SyncEngine engine(sheet, EventMapping(QTimeZone::systemTimeZone(), SingleInstance::RealRecordFile(recordFile)),
                      settings.calendarUrl, SyncState::DefaultFileName());
    CalDavAccount account = CalendarSync::AccountOf(settings);
    account.password = *password;
    CalDavCollection calendar(account);
    result = engine.Run(calendar);
    // Printed before the result is looked at, so the store's notes appear whether the sync
    // succeeded or not.
    for (const AnsiString& text : memos.TakeNotes()) print(stderr, "respito: " + ToQString(text) + "\n");
  }
  settings.lastSync = QDateTime::currentDateTimeUtc();
  settings.lastResult = CalendarSync::ResultText(result);
  // If loading the settings gave a note, the stored settings are left alone rather than
  // overwritten with what was loaded.
  if (note.isEmpty()) {
    try {
      settings.Save();
    } catch (const std::exception&) {
      // The line of the last sync is for the dialog alone.
    }
  }
  if (result.error.kind != CalendarFailure::None) {
    print(stderr, "respito: " + settings.lastResult + "\n");
    return Failed;
  }
  print(stdout, CommandLine::tr("Sync: %1").arg(settings.lastResult) + "\n");
  return Done;
}

}  // namespace

// Syncs in this process when it gets the lock, and otherwise has the running copy do it. Two
// limits apply: lockGivenUpAt bounds the attempts to reach a copy that does not listen, while the
// limit for an answer starts afresh with each attempt.
int CommandLine::Sync() {
  try {
    const qint64 lockGivenUpAt = QDateTime::currentMSecsSinceEpoch() + LockWaitMilliseconds;
    for (;;) {
      GuardedRecordFile guarded = GuardTheRecordFile(SingleInstance::Role::CommandLine);
      SingleInstance& instance = *guarded.guard;
      if (!instance.Error().empty()) {
        print(stderr, "respito: " + ToQString(instance.Error()) + "\n");
        return Failed;
      }
      // Returning from inside the loop keeps guarded alive, and the lock with it, until syncAlone
      // has finished.
      if (instance.IsFirst()) return syncAlone(guarded.recordFile);
      const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + SyncWaitMilliseconds;
      bool reached = false;
      const QByteArray answer = instance.Ask(SyncRequestOf(deadline), deadline, reached);
      if (answer.startsWith("ok ")) {
        print(stdout, tr("Sync: %1").arg(QString::fromUtf8(QByteArray::fromBase64(answer.mid(3)))) + "\n");
        return Done;
      }
      if (answer.startsWith("error ")) {
        print(stderr, "respito: " + QString::fromUtf8(QByteArray::fromBase64(answer.mid(6))) + "\n");
        return Failed;
      }
      // A copy that was reached may have begun the sync, so it is not asked a second time and its
      // silence ends the command at once. One that was not reached may still be starting, or may
      // be another command line about to finish, and is tried again until the limit.
      if (reached || QDateTime::currentMSecsSinceEpoch() > lockGivenUpAt) {
        print(stderr, "respito: " +
                          tr("Respito is already running with %1, but that copy did not answer; no sync was done "
                             "here.")
                              .arg(ToQString(SingleInstance::RealRecordFile(guarded.recordFile))) +
                          "\n");
        return Failed;
      }
      QThread::msleep(50);
    }
  } catch (const std::exception& error) {
    print(stderr, "respito: " + TApplication::MessageOf(error) + "\n");
    return Failed;
  }
}

// The plain listing is a table of the day: a daytime slot has its row even without a memo. JSON
// has a line only for slots that hold one.
QString CommandLine::DayListing(const CDaybook& memos, const QDate& day, bool json) {
  QString listing;
  for (int hour = 0; hour < 24; ++hour) {
    const CTimeText* memo = memos.Find(SlotKeyOf(day, hour));
    if (json) {
      if (memo != nullptr) listing += jsonLine(memos, *memo);
      continue;
    }
    // An empty night hour is left out, but a memo in one is still listed.
    if (memo == nullptr && IsNightHour(hour)) continue;
    listing += slotLabel(hour) + "\t" + (memo != nullptr ? oneLine(memo->Text) : QString()) + "\n";
  }
  return listing;
}

QString CommandLine::FoundListing(const CDaybook& memos, const QString& words, bool json) {
  // The words and the memo texts are both folded before they are compared; folding only one side
  // would miss matches.
  const QStringList folded = SearchWordsOf(words);
  QString listing;
  // Run has refused blank input already, but words can also come to nothing here. The empty
  // listing then counts as nothing found.
  if (folded.isEmpty()) return listing;
  // The entries are linked from Head->Next on; Head itself is not searched. The rows keep the
  // order of that list.
  for (const CTimeText* entry = memos.Head->Next; entry != nullptr; entry = entry->Next)
    if (HoldsEveryWord(FoldedForSearch(ToQString(entry->Text)), folded))
      listing += json ? jsonLine(memos, *entry) : FoundMemoRow(memos, *entry) + "\n";
  return listing;
}

namespace {

// The text after the head, its lines wrapped within 80 columns, as a
// terminal shows them, and indented as far as the head reaches.
QString wrapped(const QString& head, const QString& text) {
  const int column = static_cast<int>(head.size());
  QString result;
  QString line = head;
  int length = column;
  for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
    // The line breaks only after a word, so a word longer than the line stands alone instead of
    // leaving an empty line before it. The 1 is the blank: at length 75 a word of three letters
    // still fits with 79, one of four would make 80 and wraps.
    if (length > column && length + 1 + word.size() > 79) {
      result += line + "\n";
      line = QString(column, ' ');
      length = column;
    }
    if (length > column) {
      line += ' ';
      ++length;
    }
    line += word;
    length += static_cast<int>(word.size());
  }
  return result + line + "\n";
}

// The usage as GNU programs give it: each option with its argument, then
// where to report bugs and the home page.
QString helpText() {
  const QString text = "<" + CommandLine::tr("text") + ">";
  // The parser's options carry empty descriptions, so this list is the only source of the help. An
  // option added in Run needs its row here too.
  const QList<QPair<QString, QString>> rows = {
      {"-h, --help", CommandLine::tr("Displays this help.")},
      {"-V, -v, --version", CommandLine::tr("Displays version information.")},
      {"--add " + text, CommandLine::tr("Saves <text> as the memo of the present hour's slot, if that slot holds "
                                        "none or the same text.")},
      {"--at \"" + CommandLine::tr("YYYY-MM-DD HH:00") + "\"",
       CommandLine::tr("With --add: the slot of that hour instead, as \"2026-12-16 10:00\".")},
      {"--replace", CommandLine::tr("With --add: sets the slot's memo to <text>, whatever it holds; an empty <text> "
                                    "deletes it.")},
      {"--append", CommandLine::tr("With --add: adds the text on a new line after the slot's memo.")},
      {"--list [" + CommandLine::tr("YYYY-MM-DD") + "]",
       CommandLine::tr("Prints the slots of the day given as 2026-12-16, or of today, with their memos.")},
      {"--find <" + CommandLine::tr("words") + ">",
       CommandLine::tr("Prints the memos that hold every one of the words, as Find Memos lists them.")},
      {"--json", CommandLine::tr("With --list and --find: one JSON object per memo and line, with date, hour and "
                                 "text.")},
      {"--quit", CommandLine::tr("Asks the running Respito to save the memo being typed and quit, and waits up to "
                                 "%1 seconds for it.")
                     .arg(CommandLine::QuitWaitMilliseconds / 1000)},
      {"--calendar <URL>", CommandLine::tr("With --user: sets up the sync with the calendar at <URL>. The password is "
                                           "read from standard input and kept in the system keyring.")},
      {"--user <" + CommandLine::tr("name") + ">", CommandLine::tr("With --calendar: the user name on its server.")},
      {"--sync", CommandLine::tr("Syncs the memos with the calendar set up, through the running Respito if one "
                                 "runs, and prints what was sent, received and merged.")},
  };
  QString help = CommandLine::tr("Usage: respito [options]") + "\n" +
                 wrapped(QString(), CommandLine::tr("Day memos and a break reminder. Without options the window opens.")) +
                 "\n" +
                 CommandLine::tr("Options:") + "\n";
  int width = 0;
  // Measured first, because the translated argument names change the width. With a longest entry
  // of 20 characters, the descriptions start after 24: two blanks before the entry and at least
  // two after it.
  for (const auto& row : rows) width = std::max(width, static_cast<int>(row.first.size()));
  for (const auto& row : rows) help += wrapped("  " + row.first.leftJustified(width + 2), row.second);
  help += "\n" + wrapped(QString(), CommandLine::tr("Exit status: 0 done, 1 failed or nothing found, 2 wrong options.")) +
          "\n" +
          CommandLine::tr("Report bugs to: %1").arg(QStringLiteral(RESPITO_BUG_REPORTS)) + "\n" +
          CommandLine::tr("Respito home page: <%1>").arg(WebSiteAddress()) + "\n";
  return help;
}

}  // namespace

// The checks run from the general to the particular: the bytes, the parsing, help and version, the
// combinations, then the one command asked for. Wrong options end with status 2 before a memo is
// saved or a running copy is asked.
int CommandLine::Run(int& argc, char** argv) {
  ReachTheStartingConsole();
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName("Respito");
  QCoreApplication::setApplicationVersion(RESPITO_VERSION);
  StartRunTime(application);
  // Set before the record file is touched, so that a message from the core does not wait for a
  // click.
  InstalledHooks().MessageBoxes = messageToStandardError;

  const QList<QByteArray> given = ArgumentBytes(argc, argv);
  QStringList arguments;
  for (const QByteArray& bytes : given) {
    // The first argument is the program's own name, which the parser expects and skips. It is let
    // through unchecked, since a path may hold bytes that are not UTF-8. The others are checked as
    // bytes, because fromUtf8 would replace the faulty ones and hide them.
    const QString refusal = arguments.isEmpty() ? QString() : RefusalOf(bytes);
    if (!refusal.isEmpty()) {
      print(stderr, "respito: " + refusal + "\n");
      return WrongOptions;
    }
    arguments << QString::fromUtf8(bytes);
  }

  // Qt's parser reads the options; the help is the program's own, since
  // Qt's would name the path that started it and offer --help-all with the
  // options of a window, which the command line does not open.
  QCommandLineParser parser;
  const QCommandLineOption help({"h", "help"}, QString());
  const QCommandLineOption version({"V", "v", "version"}, QString());
  const QCommandLineOption add("add", QString(), "text");
  const QCommandLineOption at("at", QString(), "slot");
  const QCommandLineOption replace("replace", QString());
  const QCommandLineOption append("append", QString());
  const QCommandLineOption list("list", QString());
  const QCommandLineOption find("find", QString());
  const QCommandLineOption json("json", QString());
  const QCommandLineOption quit("quit", QString());
  const QCommandLineOption calendar("calendar", QString(), "URL");
  const QCommandLineOption user("user", QString(), "name");
  const QCommandLineOption sync("sync", QString());
  parser.addOptions({help, version, add, at, replace, append, list, find, json, quit, calendar, user, sync});

  const auto wrong = [](const QString& why) {
    print(stderr, "respito: " + why + "\n" + tryHelp());
    return WrongOptions;
  };
  // parse only reports errors; Qt's process would print its own message and end the program by
  // itself.
  if (!parser.parse(arguments)) return wrong(parser.errorText());
  // Help and version come before the checks of combinations, so they work beside options that
  // would not go together.
  if (parser.isSet(help)) {
    print(stdout, helpText());
    return Done;
  }
  if (parser.isSet(version)) {
    print(stdout, QCoreApplication::applicationName() + " " + QCoreApplication::applicationVersion() + "\n");
    return Done;
  }
  if (parser.isSet(user) != parser.isSet(calendar)) return wrong(tr("--calendar and --user go together."));
  // --user is not counted: the check above has tied it to --calendar, which is.
  const int commands = (parser.isSet(add) ? 1 : 0) + (parser.isSet(list) ? 1 : 0) + (parser.isSet(find) ? 1 : 0) +
                       (parser.isSet(quit) ? 1 : 0) + (parser.isSet(calendar) ? 1 : 0) + (parser.isSet(sync) ? 1 : 0);
  if (commands != 1) return wrong(tr("Give one of --add, --list, --find, --quit, --calendar and --sync."));
  if ((parser.isSet(at) || parser.isSet(append) || parser.isSet(replace)) && !parser.isSet(add))
    return wrong(tr("--at, --replace and --append go with --add."));
  if (parser.isSet(replace) && parser.isSet(append)) return wrong(tr("Give one of --replace and --append."));
  if (parser.isSet(json) && (parser.isSet(add) || parser.isSet(quit) || parser.isSet(calendar) || parser.isSet(sync)))
    return wrong(tr("--json goes with --list and --find."));
  const QStringList rest = parser.positionalArguments();
  if (parser.isSet(calendar)) {
    // A password among the arguments would be in the shell's history and
    // in every process list.
    if (!rest.isEmpty()) return wrong(tr("--calendar takes no other argument; the password comes on standard input."));
    const QString address = parser.value(calendar).trimmed();
    // StrictMode makes a malformed address invalid, where Qt's default mode would quietly mend it.
    if (!SyncSettings::IsWebAddress(QUrl(address, QUrl::StrictMode)))
      return wrong(tr("\"%1\" is not the http or https address of a calendar.").arg(address));
    if (parser.value(user).trimmed().isEmpty()) return wrong(tr("--user needs the user name."));
    return SetUpCalendar(address, parser.value(user).trimmed());
  }
  if (parser.isSet(sync)) {
    if (!rest.isEmpty()) return wrong(tr("--sync takes no argument."));
    return Sync();
  }
  if (parser.isSet(quit)) {
    if (!rest.isEmpty()) return wrong(tr("--quit takes no argument."));
    return QuitRunningCopy();
  }

  try {
    if (parser.isSet(list) || parser.isSet(find)) {
      // Today unless --list names another day; --find does not use it.
      QDate day = QDate::currentDate();
      if (parser.isSet(list)) {
        if (rest.size() > 1) return wrong(tr("--list takes one day."));
        if (rest.size() == 1) {
          day = QDate::fromString(rest[0], "yyyy-MM-dd");
          if (!day.isValid()) return wrong(tr("\"%1\" is not a day written as 2026-12-16.").arg(rest[0]));
        }
      } else if (rest.join(' ').trimmed().isEmpty()) {
        return wrong(tr("--find needs the words to look for."));
      }
      // Opened for reading and without asking for the lock, so listing and finding also work while
      // the window runs.
      const CDaybook memos(CDaybook::Access::ReadOnly);
      if (parser.isSet(list)) {
        print(stdout, DayListing(memos, day, parser.isSet(json)));
        return Done;
      }
      // As grep does: a script can tell "nothing found" from the exit code.
      const QString found = FoundListing(memos, rest.join(' '), parser.isSet(json));
      print(stdout, found);
      return found.isEmpty() ? Failed : Done;
    }

    // "--add buy milk" without quotes gives the text "buy" and leaves "milk" over; it is refused
    // rather than saved by half.
    if (!rest.isEmpty()) return wrong(tr("Unexpected argument \"%1\"; a memo with blanks needs quotes.").arg(rest[0]));
    Addition addition;
    addition.mode = parser.isSet(replace) ? Mode::Replace : parser.isSet(append) ? Mode::Append : Mode::IfEmpty;
    addition.text = FromQString(parser.value(add));
    if (parser.isSet(at)) {
      // The pattern checks only the shape. "24:00" matches it and is stopped by the test of the
      // hour; a 30th of February matches too and is stopped as an invalid day. Without a match the
      // day is invalid as well.
      const QRegularExpressionMatch slot =
          QRegularExpression("^(\\d{4}-\\d{2}-\\d{2}) (\\d{2}):00$").match(parser.value(at));
      addition.day = slot.hasMatch() ? QDate::fromString(slot.captured(1), "yyyy-MM-dd") : QDate();
      addition.hour = slot.hasMatch() ? slot.captured(2).toInt() : -1;
      if (!addition.day.isValid() || addition.hour > 23)
        return wrong(tr("\"%1\" is not a slot written as \"2026-12-16 10:00\".").arg(parser.value(at)));
      // A key that reads back as another time would put the memo there.
      const CDaybook memos(CDaybook::Access::ReadOnly);
      // This store serves only the check of the key. It is closed at the end of the branch, before
      // the lock is tried, and opened again for the save.
      const TDateTime key = SlotKeyOf(addition.day, addition.hour);
      if (!KeyHolds(memos, key))
        return wrong(tr("The record file cannot hold the slot \"%1\": its key \"%2\" does not read back as that slot.")
                         .arg(parser.value(at), ToQString(memos.KeyText(key))));
    } else {
      // Day and hour come from one reading of the clock; two readings around midnight could pair
      // the old day with the new hour. Taken before the wait for the lock, they name the hour in
      // which the command was given.
      const QDateTime now = QDateTime::currentDateTime();
      addition.day = now.date();
      addition.hour = now.time().hour();
    }

    AnsiString recordFile;
    // Another command line holds the lock only while it saves; a copy that
    // holds it and never listens is one that cannot take the memo.
    const qint64 lockGivenUpAt = QDateTime::currentMSecsSinceEpoch() + LockWaitMilliseconds;
    // Declared outside the loop, so that the lock, once gained, is held until the memo has been
    // saved.
    std::unique_ptr<SingleInstance> instance;
    for (;;) {
      GuardedRecordFile guarded = GuardTheRecordFile(SingleInstance::Role::CommandLine);
      recordFile = guarded.recordFile;
      instance = std::move(guarded.guard);
      if (!instance->Error().empty()) {
        print(stderr, "respito: " + ToQString(instance->Error()) + "\n");
        return Failed;
      }
      if (instance->IsFirst()) break;
      // Renewed in each round and sent along, so that the running copy refuses the memo once this
      // process has stopped waiting for it.
      addition.deadline = QDateTime::currentMSecsSinceEpoch() + AnswerWaitMilliseconds;
      bool reached = false;
      const QByteArray answer = instance->Ask(RequestOf(addition), addition.deadline, reached);
      if (answer == "ok") return Done;
      if (answer.startsWith("error ")) {
        print(stderr, "respito: " + QString::fromUtf8(QByteArray::fromBase64(answer.mid(6))) + "\n");
        return Failed;
      }
      // A copy that was reached may already have the memo, and sending it again could append the
      // text twice. Only a copy that was not reached is tried again, until the limit for the lock.
      if (reached || QDateTime::currentMSecsSinceEpoch() > lockGivenUpAt) {
        print(stderr, "respito: " +
                          tr("Respito is already running with %1, but that copy did not answer; the memo was not "
                             "saved.")
                              .arg(ToQString(SingleInstance::RealRecordFile(recordFile))) +
                          "\n");
        return Failed;
      }
      instance.reset();
      QThread::msleep(50);
    }
    ClaimTheRecordFile(recordFile);
    CDaybook memos(recordFile, CDaybook::Access::ReadWrite);
    const TDateTime key = SlotKeyOf(addition.day, addition.hour);
    // Looked up only now, under the lock: another process may have changed the slot while this one
    // was waiting.
    const CTimeText* now = memos.Find(key);
    const Outcome outcome = OutcomeOf(now != nullptr ? Utf8Of(now->Text) : AnsiString(), addition);
    if (outcome.what == Outcome::Refused) {
      print(stderr, "respito: " + outcome.refusal + "\n");
      return Failed;
    }
    if (outcome.what == Outcome::Save) SaveMemoIn(memos, key, outcome.after);
    for (const AnsiString& note : memos.TakeNotes()) print(stderr, "respito: " + ToQString(note) + "\n");
    return Done;
  } catch (const std::exception& error) {
    print(stderr, "respito: " + TApplication::MessageOf(error) + "\n");
    return Failed;
  }
}
