/*
 * Carries out one memo command and reports the result as text and an exit code. Run checks the raw
 * arguments, parses them, and answers --list and --find from a store opened read-only. For --add
 * it first tries to take the lock: with it, Run saves to the record file itself; without it,
 * RequestOf packs the memo into a line of text for the copy that holds the lock, which reads it
 * with ReadRequest and saves it in Answer. Both routes form the key with SlotKeyOf and the text
 * with MemoAfterAdding, so those rules must stay shared.
 */
#include "desktop/CommandLine.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QThread>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cstdio>
#include <cstring>
#include <memory>

#include "desktop/MemoSearch.h"
#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "desktop/SingleInstance.h"
#include "desktop/Translations.h"
#include "platform/AnsiText.h"
#include "platform/FileStream.h"
#include "platform/FormatSettings.h"
#include "platform/Registry.h"
#include "store/Cdaybook.h"
#include "store/Slots.h"
#ifdef _WIN32
#include "desktop/windows/Shell.h"
#endif

namespace {

// Scripts test these numbers, so they must not change. WrongOptions is returned before anything is
// saved; Failed covers a lock not obtained, a refusal by the running copy and an exception.
enum ExitCode { Done = 0, Failed = 1, WrongOptions = 2 };

// Writes by byte count and not as a format string, so a percent sign in a memo comes out as it
// stands. The flush sends each text on at once, which keeps messages and output in order when both
// go to the same place.
void print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  std::fflush(stream);
}

// Without a display there is no one to click a message box: what the core
// would show goes to standard error, and a question takes its default.
int messageToStandardError(const AnsiString& text, const AnsiString&, int flags) {
  print(stderr, "respito: " + ToQString(text) + "\n");
  // The low four bits of the flags tell which buttons the box has. Any set but Yes/No is answered
  // with OK; for Yes/No the default is the first button, Yes, unless the flags move it to the
  // second.
  if ((flags & 0x0F) != MB_YESNO) return IDOK;
  return (flags & MB_DEFBUTTON2) != 0 ? IDNO : IDYES;
}

// Qt's own options for a window (-platform, -style, a session manager's
// -session) start the window as before.
bool isWindowOption(const char* argument) {
  // A name missing from this list makes Wanted send such a start to the command line, where the
  // parser does not know the option.
  static const char* const names[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                      "qwindowtitle", "qwindowicon", "reverse", "session", "style", "stylesheet",
                                      "widgetcount", "display", "geometry", "name", "title", "visual", "sync"};
  if (argument[0] != '-') return false;
  // One dash or two are skipped, so -style and --style both match. A lone "-" leaves an empty
  // name, which matches nothing.
  const char* name = argument + (argument[1] == '-' ? 2 : 1);
  for (const char* known : names)
    if (std::strcmp(name, known) == 0) return true;
  return false;
}

QString slotLabel(int hour) { return QString("%1:00").arg(hour, 2, 10, QChar('0')); }

QString oneLine(const AnsiString& memo) {
  QString text = ToQString(memo);
  return text.replace('\r', '\n').replace('\n', "\\n");
}

}  // namespace

// Only the first argument decides: "-style fusion" opens the window, while a plain word goes to
// Run, which refuses it because no command is given.
bool CommandLine::Wanted(int argc, char** argv) { return argc > 1 && !isWindowOption(argv[1]); }

QString CommandLine::RefusalOf(const QByteArray& bytes) {
  // Searching the bytes is enough: in UTF-8 a byte below 0x80 is never part of a longer character.
  if (bytes.contains('\x03') || bytes.contains('\0'))
    return tr("A memo cannot hold the control characters 0x03 and 0x00.");
  // Stateless makes a character cut off at the end of the text count as an error, where the
  // decoder would otherwise keep its first bytes for a next call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder finds the faults only while it decodes.
  const QString decoded = decoder.decode(bytes);
  if (decoder.hasError()) return tr("The text is not UTF-8.");
  return QString();
}

// With append, "a" and "b" give "a", CR LF, "b"; an empty side adds no line break. Without append
// the text replaces the memo, even when it is empty.
AnsiString CommandLine::MemoAfterAdding(const AnsiString& before, const AnsiString& text, bool append) {
  if (!append || before.empty()) return text;
  if (text.empty()) return before;
  return before + "\r\n" + text;
}

// Minutes and below are zero, so a day and hour give the same key for finding and for saving.
// Callers see to it that the day is valid and the hour is 0 to 23.
TDateTime CommandLine::SlotKeyOf(const QDate& day, int hour) {
  return ComposeDateTime(DateOf(day), EncodeTime(hour, 0, 0, 0));
}

bool CommandLine::KeyHolds(const CDaybook& memos, TDateTime key) {
  TDateTime back = 0;
  // A format with two-digit years writes 1926 and 2026 both as "26", so at most one of them can
  // read back as itself. The comparison is exact.
  return TryStrToDateTime(memos.KeyText(key), back, memos.KeyFormat()) && back == key;
}

// Text "Hi" appended at ten gives "add 2026-12-16 10 append SGk=", then the deadline if there is
// one. Base64 holds no blank, so the blanks of a memo cannot upset the split in ReadRequest.
// Change the two methods together.
QByteArray CommandLine::RequestOf(const Addition& addition) {
  QByteArray request = "add " + addition.day.toString(Qt::ISODate).toLatin1() + " " +
                       QByteArray::number(addition.hour) + " " + (addition.append ? "append" : "set") + " " +
                       QByteArray::fromStdString(addition.text).toBase64();
  if (addition.deadline > 0) request += " " + QByteArray::number(addition.deadline);
  return request;
}

// Takes apart what RequestOf made and refuses anything else. The addition is filled in along the
// way, so its contents count only when the result is true.
bool CommandLine::ReadRequest(const QByteArray& request, Addition& addition) {
  const QList<QByteArray> parts = request.split(' ');
  if ((parts.size() != 5 && parts.size() != 6) || parts[0] != "add") return false;
  addition.deadline = 0;
  if (parts.size() == 6) {
    bool number = false;
    addition.deadline = parts[5].toLongLong(&number);
    // Zero stands for no deadline and is never sent, so a sixth part must be a positive number.
    if (!number || addition.deadline <= 0) return false;
  }
  addition.day = QDate::fromString(QString::fromLatin1(parts[1]), Qt::ISODate);
  bool number = false;
  addition.hour = parts[2].toInt(&number);
  if (!addition.day.isValid() || !number || addition.hour < 0 || addition.hour > 23) return false;
  if (parts[3] != "append" && parts[3] != "set") return false;
  addition.append = parts[3] == "append";
  // Without this flag the decoder would skip characters that are not Base64 and yield a changed
  // memo.
  const auto text = QByteArray::fromBase64Encoding(parts[4], QByteArray::AbortOnBase64DecodingErrors);
  // The same check Run makes of its arguments, repeated because the decoded bytes could hold 0x03,
  // which ends a text in the record file.
  if (!text || !RefusalOf(*text).isEmpty()) return false;
  addition.text = (*text).toStdString();
  return true;
}

QByteArray CommandLine::Answer(Session& session, const QByteArray& request) {
  Addition addition;
  if (!ReadRequest(request, addition)) return "error " + tr("The request was not understood.").toUtf8().toBase64();
  // Both processes read the same machine's wall clock, so the sender's deadline can be compared
  // here directly. It is tested before the store is touched; a deadline of 0 skips the test.
  if (addition.deadline > 0 && QDateTime::currentMSecsSinceEpoch() > addition.deadline)
    return "error " + tr("The request came after its sender stopped waiting; the memo was not saved.").toUtf8().toBase64();
  try {
    CDaybook& memos = session.Memos();
    memos.ReloadIfChanged();
    const TDateTime key = SlotKeyOf(addition.day, addition.hour);
    const CTimeText* now = memos.Find(key);
    session.SaveMemoOrNothing(key, MemoAfterAdding(now != nullptr ? Utf8Of(now->Text) : AnsiString(), addition.text,
                                                   addition.append));
  } catch (const std::exception& error) {
    // An exception becomes an answer, so the sender learns the reason. Run cuts off the six
    // characters of "error " and decodes the rest from Base64.
    return "error " + TApplication::MessageOf(error).toUtf8().toBase64();
  }
  return "ok";
}

QString CommandLine::DayListing(const CDaybook& memos, const QDate& day) {
  QString listing;
  for (int hour = 0; hour < 24; ++hour) {
    const CTimeText* memo = memos.Find(SlotKeyOf(day, hour));
    // An empty night hour is left out, while an empty hour of the day stays as its label and a
    // tab, so the day view's slots are listed even on a day without memos.
    if (memo == nullptr && IsNightHour(hour)) continue;
    listing += slotLabel(hour) + "\t" + (memo != nullptr ? oneLine(memo->Text) : QString()) + "\n";
  }
  return listing;
}

QString CommandLine::FoundListing(const CDaybook& memos, const QString& words) {
  const QStringList folded = SearchWordsOf(words);
  QString listing;
  // Without a word there is nothing to compare, and the result is empty rather than every memo.
  if (folded.isEmpty()) return listing;
  // The walk begins after Head, which is not itself listed, and keeps the order of the store's
  // list.
  for (const CTimeText* entry = memos.Head->Next; entry != nullptr; entry = entry->Next)
    if (HoldsEveryWord(FoldedForSearch(ToQString(entry->Text)), folded)) listing += FoundMemoRow(memos, *entry) + "\n";
  return listing;
}

int CommandLine::Run(int& argc, char** argv) {
#ifdef _WIN32
  PrintToTheStartingConsole();
#endif
  // Qt keeps references to argc and argv, so both must outlive this object. The translations go in
  // before the first tr below, so that refusals can be translated too.
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName("Respito");
  QCoreApplication::setApplicationVersion(RESPITO_VERSION);
  InstallTranslations(application);
  SetMessageBoxHandler(messageToStandardError);
  FormatSettings = FormatSettingsFromLocale();
  ApplicationTitle = "Respito";

  QList<QByteArray> given;
#ifdef _WIN32
  // Windows hands the arguments over in UTF-16, which Qt reads as given.
  for (const QString& argument : QCoreApplication::arguments()) given << argument.toUtf8();
#else
  // Qt would turn bytes that are not UTF-8 into replacement characters, and
  // a memo must never hold what the user did not write.
  for (int index = 0; index < argc; ++index) given << QByteArray(argv[index]);
#endif
  QStringList arguments;
  for (const QByteArray& bytes : given) {
    // The first entry is the program's own path, which may hold bytes that are not UTF-8 and never
    // becomes a memo, so it is not checked.
    const QString refusal = arguments.isEmpty() ? QString() : RefusalOf(bytes);
    if (!refusal.isEmpty()) {
      print(stderr, "respito: " + refusal + "\n");
      return WrongOptions;
    }
    arguments << QString::fromUtf8(bytes);
  }

  QCommandLineParser parser;
  parser.setApplicationDescription(tr("Day memos and a break reminder. Without options the window opens."));
  // Qt's own help option would also offer --help-all with the options of a
  // window, which the command line does not open.
  const QCommandLineOption help({"h", "help"}, tr("Displays this help."));
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption add("add", tr("Sets the memo of the present hour's slot to <text>."), tr("text"));
  const QCommandLineOption at("at", tr("With --add: the slot of that hour instead, as \"2026-12-16 10:00\"."),
                              tr("date and hour"));
  const QCommandLineOption append("append", tr("With --add: adds the text on a new line after the slot's memo."));
  const QCommandLineOption list("list", tr("Prints the slots of the day given as 2026-12-16, or of today, "
                                           "with their memos."));
  const QCommandLineOption find("find", tr("Prints the memos that hold every one of the words, as Find Memos "
                                           "lists them."));
  parser.addOptions({add, at, append, list, find});
  parser.addPositionalArgument(tr("day or words"), tr("The day for --list; the words for --find."), tr("[day | words...]"));

  const auto wrong = [&parser](const QString& why) {
    print(stderr, "respito: " + why + "\n\n" + parser.helpText());
    return WrongOptions;
  };
  // Unlike process(), parse() does not end the program on an error, which leaves the exit code to
  // Run.
  if (!parser.parse(arguments)) return wrong(parser.errorText());
  if (parser.isSet(help)) {
    print(stdout, parser.helpText());
    return Done;
  }
  if (parser.isSet(version)) {
    print(stdout, QCoreApplication::applicationName() + " " + QCoreApplication::applicationVersion() + "\n");
    return Done;
  }
  const int commands = (parser.isSet(add) ? 1 : 0) + (parser.isSet(list) ? 1 : 0) + (parser.isSet(find) ? 1 : 0);
  if (commands != 1) return wrong(tr("Give one of --add, --list and --find."));
  if ((parser.isSet(at) || parser.isSet(append)) && !parser.isSet(add))
    return wrong(tr("--at and --append go with --add."));
  const QStringList rest = parser.positionalArguments();

  try {
    if (parser.isSet(list) || parser.isSet(find)) {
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
      // The listings take no lock, so they also work beside a running copy; they show what the
      // record file holds.
      const CDaybook memos(CDaybook::Access::ReadOnly);
      print(stdout, parser.isSet(list) ? DayListing(memos, day) : FoundListing(memos, rest.join(' ')));
      return Done;
    }

    // "--add buy milk" without quotes makes "buy" the value and leaves "milk" here; refusing it
    // keeps half a memo from being saved.
    if (!rest.isEmpty()) return wrong(tr("Unexpected argument \"%1\"; a memo with blanks needs quotes.").arg(rest[0]));
    Addition addition;
    addition.append = parser.isSet(append);
    addition.text = FromQString(parser.value(add));
    if (parser.isSet(at)) {
      // The pattern admits hours up to 99 and days such as 2026-02-30, so both are checked again
      // below. Without a match the day is invalid, and the hour of -1 goes no further.
      const QRegularExpressionMatch slot =
          QRegularExpression("^(\\d{4}-\\d{2}-\\d{2}) (\\d{2}):00$").match(parser.value(at));
      addition.day = slot.hasMatch() ? QDate::fromString(slot.captured(1), "yyyy-MM-dd") : QDate();
      addition.hour = slot.hasMatch() ? slot.captured(2).toInt() : -1;
      if (!addition.day.isValid() || addition.hour > 23)
        return wrong(tr("\"%1\" is not a slot written as \"2026-12-16 10:00\".").arg(parser.value(at)));
      // A key that reads back as another time would put the memo there.
      const CDaybook memos(CDaybook::Access::ReadOnly);
      const TDateTime key = SlotKeyOf(addition.day, addition.hour);
      if (!KeyHolds(memos, key))
        return wrong(tr("The record file cannot hold the slot \"%1\": its key \"%2\" does not read back as that slot.")
                         .arg(parser.value(at), ToQString(memos.KeyText(key))));
    } else {
      // The clock is read once, so day and hour belong together even at midnight, and later rounds
      // of the wait keep the slot of the hour in which the command began.
      const QDateTime now = QDateTime::currentDateTime();
      addition.day = now.date();
      addition.hour = now.time().hour();
    }

    const AnsiString dataFolder = DataFolder();
    // Another command line holds the lock only while it saves; a copy that
    // holds it and never listens is one that cannot take the memo.
    const qint64 lockGivenUpAt = QDateTime::currentMSecsSinceEpoch() + LockWaitMilliseconds;
    std::unique_ptr<SingleInstance> instance;
    for (;;) {
      instance.reset(new SingleInstance(dataFolder, SingleInstance::Role::CommandLine));
      if (!instance->Error().empty()) {
        print(stderr, "respito: " + ToQString(instance->Error()) + "\n");
        return Failed;
      }
      if (instance->IsFirst()) break;
      // Each round sets a new deadline, which goes into the request as well as into the wait.
      addition.deadline = QDateTime::currentMSecsSinceEpoch() + AnswerWaitMilliseconds;
      bool reached = false;
      const QByteArray answer = instance->Ask(RequestOf(addition), addition.deadline, reached);
      if (answer == "ok") return Done;
      if (answer.startsWith("error ")) {
        print(stderr, "respito: " + QString::fromUtf8(QByteArray::fromBase64(answer.mid(6))) + "\n");
        return Failed;
      }
      // A copy that was reached but gave no usable answer is not asked again, since a second
      // request could append the text twice. One that was not reached is tried until the ten
      // seconds are over.
      if (reached || QDateTime::currentMSecsSinceEpoch() > lockGivenUpAt) {
        print(stderr, "respito: " +
                          tr("Respito is already running with %1, but that copy did not answer; the memo was not "
                             "saved.")
                              .arg(ToQString(SingleInstance::RealRecordFile(dataFolder))) +
                          "\n");
        return Failed;
      }
      // Let go before the pause: the reset at the top of the loop builds the new instance before
      // it destroys the old one, and two would exist at once.
      instance.reset();
      QThread::msleep(50);
    }
    // The lock is ours: what a killed save left behind belongs to no one.
    RemoveSaveLeftovers(dataFolder + "record.txt");
    // Opened only after the lock is held, so an append builds on what the last holder saved.
    CDaybook memos;
    const TDateTime key = SlotKeyOf(addition.day, addition.hour);
    const CTimeText* now = memos.Find(key);
    SaveMemoIn(memos, key, MemoAfterAdding(now != nullptr ? Utf8Of(now->Text) : AnsiString(), addition.text, addition.append));
    for (const AnsiString& note : memos.TakeNotes()) print(stderr, "respito: " + ToQString(note) + "\n");
    return Done;
  } catch (const std::exception& error) {
    print(stderr, "respito: " + TApplication::MessageOf(error) + "\n");
    return Failed;
  }
}
