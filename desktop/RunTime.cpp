#include "desktop/RunTime.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QMetaEnum>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

#include "desktop/Services.h"
#include "platform/AnsiText.h"

namespace {

QPointer<QWidget> lastActiveForm;

// The paths that a message puts on lines of their own ("C:\Users\…",
// "/home/…").
QStringList pathLines(const QString& text) {
  static const QRegularExpression path(QStringLiteral("^([A-Za-z]:[\\\\/]|\\\\\\\\|/)\\S"));
  QStringList paths;
  for (const QString& line : text.split('\n'))
    if (path.match(line).hasMatch()) paths << line;
  return paths;
}

// Such a path stays whole: where the shown box has wrapped its text narrower
// than the path, its text grows to it, up to the screen's width, rather than
// let Qt break the path after "C:" or at a "/". The box works out its own
// size again from its text's least width.
void keepPathLinesWhole(QMessageBox& box, const QStringList& paths) {
  QLabel* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr || box.layout() == nullptr) return;
  // The label is placed when the layout next runs; its width is needed now.
  box.layout()->activate();
  int widest = 0;
  for (const QString& path : paths) widest = std::max(widest, label->fontMetrics().horizontalAdvance(path));
  const int shown = label->contentsRect().width();
  int wanted = widest + label->fontMetrics().averageCharWidth() + label->width() - shown;
  if (wanted <= label->width()) return;
  if (const QScreen* screen = box.screen())
    wanted = std::min(wanted, screen->availableGeometry().width() * 9 / 10 - (box.width() - label->width()));
  label->setMinimumWidth(wanted);
  QCoreApplication::sendPostedEvents(&box, QEvent::LayoutRequest);
}

int showBox(const QString& text, const QString& caption, int flags) {
  if (InstalledServices().AnswerMessageBox) return InstalledServices().AnswerMessageBox(text, caption, flags);
  QMessageBox box(MessageBoxIconOf(flags), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
  const bool question = (flags & 0x0F) == MB_YESNO;
  if (question) {
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    box.setDefaultButton((flags & MB_DEFBUTTON2) != 0 ? no : yes);
  } else {
    box.addButton(QMessageBox::Ok);
  }
  // The box lays its text out when it is shown: shown first, modal as exec
  // would show it, it can still grow.
  const QStringList paths = pathLines(text);
  if (!paths.isEmpty()) {
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    keepPathLinesWhole(box, paths);
  }
  const int answer = box.exec();
  return !question ? IDOK : answer == QMessageBox::Yes ? IDYES : IDNO;
}

int coreMessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
  return MessageBox(text, caption, flags);
}

// A widget that is more to a screen reader than its class says (a picture
// that works as a button, a window that is an alert) declares its role as
// class info "AccessibleRole"; an "accessibleRole" property set later wins,
// read at every ask, since the bus may have met the widget before.
class RoleAccessible : public QAccessibleWidget {
 public:
  RoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  QAccessible::Role role() const override {
    const QVariant role = widget()->property("accessibleRole");
    return role.isValid() ? static_cast<QAccessible::Role>(role.toInt()) : QAccessibleWidget::role();
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (role() == QAccessible::Button) names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& name) override {
    if (role() == QAccessible::Button && name == pressAction())
      QMetaObject::invokeMethod(widget(), "Press");
    else
      QAccessibleWidget::doAction(name);
  }
};

QAccessibleInterface* roleFactory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  const QMetaObject* meta = widget->metaObject();
  const int info = meta->indexOfClassInfo("AccessibleRole");
  // Only the class that declares it: a subclass asks under its own name first.
  if (info < 0 || className != QLatin1String(meta->className())) return nullptr;
  bool known = false;
  const int role = QMetaEnum::fromType<QAccessible::Role>().keyToValue(meta->classInfo(info).value(), &known);
  return known ? new RoleAccessible(widget, static_cast<QAccessible::Role>(role)) : nullptr;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The pictures and the manual live in a static library, whose resources a
  // link would drop.
  Q_INIT_RESOURCE(respito);
  Q_INIT_RESOURCE(manual);
  InstalledHooks().MessageBoxes = coreMessageBox;
  QAccessible::installFactory(roleFactory);
  // Qt forgets the active window when another program takes the focus; the
  // tray icon must still know which form was the user's.
  connect(this, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
    if (now == nullptr) return;
    QWidget* form = now->window();
    if (form->windowType() != Qt::Popup && form->windowType() != Qt::ToolTip) lastActiveForm = form;
  });
}

TApplication::~TApplication() { DestroyForms(); }

void TApplication::DestroyForms() {
  while (!forms_.isEmpty()) delete forms_.takeLast();
}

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

QString TApplication::MessageOf(const std::exception& error) {
  // The message says what failed; without the reason the user cannot mend it.
  const auto* created = dynamic_cast<const EFCreateError*>(&error);
  if (created != nullptr && !created->Reason.empty())
    return QCoreApplication::translate("TApplication", "%1: %2.")
        .arg(ToQString(created->Message), ToQString(created->Reason));
  return ToQString(error.what());
}

// What reaches the exception display is an operation that failed.
void TApplication::ShowException(const std::exception& error) { ShowMessage(MessageOf(error), MB_ICONERROR); }

void ShowMessage(const AnsiString& text, int icon) { ShowMessage(ToQString(text), icon); }

void ShowMessage(const QString& text, int icon) {
  showBox(text, ToQString(ApplicationTitle), MB_OK | (icon & MB_ICONMASK));
}

void ShowErrorBox(const AnsiString& text) { ShowErrorBox(ToQString(text)); }

void ShowErrorBox(const QString& text) { ShowMessage(text, MB_ICONERROR); }

QMessageBox::Icon MessageBoxIconOf(int flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONWARNING:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

void NameClearButton(QLineEdit* edit, const QString& name) {
  for (QToolButton* button : edit->findChildren<QToolButton*>()) button->setAccessibleName(name);
}

bool EscapePresses(QKeyEvent* event, QAbstractButton* button) {
  if (!event->matches(QKeySequence::Cancel)) return false;
  if (button != nullptr) button->click();
  event->accept();
  return true;
}

int MessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
  return MessageBox(ToQString(text), ToQString(caption), flags);
}

int MessageBox(const QString& text, const QString& caption, int flags) { return showBox(text, caption, flags); }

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

void BringActiveFormForward() {
  QWidget* form = QApplication::activeModalWidget();
  if (form == nullptr) form = lastActiveForm;
  if (form == nullptr || !form->isVisible() || form->isMinimized()) return;
  form->raise();
  form->activateWindow();
}

QString WebSiteAddress() { return QStringLiteral(RESPITO_WEBSITE); }

void OpenWebPage() {
  const auto noBrowser = [] {
    ShowMessage(QCoreApplication::translate("TApplication", "No web browser could be started to open %1.")
                    .arg(WebSiteAddress()),
                MB_ICONWARNING);
  };
  if (InstalledServices().OpenWebPage) InstalledServices().OpenWebPage(WebSiteAddress(), noBrowser);
}

// A text that is no UTF-8 is the older program's, in Windows-1252.
QString ToQString(const AnsiString& text) {
  QString result = QString::fromStdString(Utf8Of(text));
  result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return result;
}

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
