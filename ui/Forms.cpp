/*
 * Gives the program its message boxes, timers, web page opening and text and date conversions on
 * top of Qt. MessageBox, ShowMessage and ShowErrorBox all end in showBox, as do the core's
 * messages, through the handler set in the TApplication constructor, and exceptions that escape an
 * event handler. Two file-wide functions, empty until set, can take the place of the real box and
 * of the browser.
 */
#include "ui/Forms.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace {

MessageBoxAnswerer answerer;
std::function<void(const QString&)> webPageOpener;

int showBox(QMessageBox::Icon icon, const QString& text, const QString& caption, int flags) {
  if (answerer) return answerer(text, caption, flags);
  QMessageBox box(icon, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
  // The low four bits choose the buttons. Any set other than yes/no gets a single OK, and closing
  // a yes/no box other than by Yes counts as no.
  if ((flags & 0x0F) == MB_YESNO) {
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    box.setDefaultButton((flags & MB_DEFBUTTON2) != 0 ? no : yes);
    return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
  }
  box.addButton(QMessageBox::Ok);
  box.exec();
  return IDOK;
}

int coreMessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
  return MessageBox(text, caption, flags);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The pictures live in the forms library, which a static link would drop.
  Q_INIT_RESOURCE(respito);
  SetMessageBoxHandler(coreMessageBox);
}

// Runs ahead of the QApplication destructor, since widgets must be gone before it.
TApplication::~TApplication() { DestroyForms(); }

void TApplication::DestroyForms() {
  while (!forms_.isEmpty()) delete forms_.takeLast();
}

// Exceptions must not travel through Qt's event loop, so they end here as a message and the event
// counts as unhandled.
bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(Exception(""));
  }
  return false;
}

void TApplication::ShowException(const std::exception& error) { ShowMessage(error.what()); }

void ShowMessage(const AnsiString& text) {
  showBox(QMessageBox::NoIcon, ToQString(text), ToQString(ApplicationTitle), MB_OK);
}

void ShowErrorBox(const AnsiString& text) {
  showBox(QMessageBox::Critical, ToQString(text), ToQString(ApplicationTitle), MB_OK | 0x10);
}

// The key is taken even without a button, so it goes no further to the parent widget.
bool EscapePresses(QKeyEvent* event, QAbstractButton* button) {
  if (!event->matches(QKeySequence::Cancel)) return false;
  if (button != nullptr) button->click();
  event->accept();
  return true;
}

int MessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
  const QMessageBox::Icon icon = (flags & 0xF0) == MB_ICONQUESTION ? QMessageBox::Question : QMessageBox::NoIcon;
  return showBox(icon, ToQString(text), ToQString(caption), flags);
}

void SetMessageBoxAnswerer(MessageBoxAnswerer newAnswerer) { answerer = std::move(newAnswerer); }

TTimer::TTimer(int interval, bool enabled, QObject* parent)
    : QTimer(parent), interval_(interval), enabled_(enabled) {
  apply();
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  apply();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  apply();
}

// Unlike SetInterval, starts the period anew even when the interval is unchanged. A disabled timer
// keeps the new interval but stays stopped.
void TTimer::Restart(int milliseconds) {
  interval_ = milliseconds;
  apply();
}

void TTimer::apply() {
  // A QTimer of interval 0 would fire without pause; the run time's stops.
  if (!enabled_ || interval_ <= 0) {
    stop();
    return;
  }
  start(interval_);
}

QString WebSiteAddress() { return QStringLiteral(RESPITO_WEBSITE); }

void OpenWebPage() {
  if (webPageOpener)
    webPageOpener(WebSiteAddress());
  else
    QDesktopServices::openUrl(QUrl(WebSiteAddress()));
}

void SetWebPageOpener(std::function<void(const QString&)> opener) { webPageOpener = std::move(opener); }

QString ToQString(const AnsiString& text) {
  QString result = QString::fromStdString(text);
  result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return result;
}

// Line breaks are first brought to \n, or an existing \r\n would turn into \r\r\n.
AnsiString FromQString(const QString& text) {
  QString withBreaks = text;
  withBreaks.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  withBreaks.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return withBreaks.toStdString();
}

TDateTime DateOf(const QDate& date) { return EncodeDate(date.year(), date.month(), date.day()); }

QDate QDateOf(TDateTime value) {
  int year, month, day;
  DecodeDate(value, year, month, day);
  return QDate(year, month, day);
}
