// The Qt side of the run time: the application object that shows what an
// event handler throws, message boxes captioned with the program's title,
// timers with the run time's interval rules, and text conversions at the
// widget edge.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QDate>
#include <QString>
#include <QTimer>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/Application.h"
#include "platform/DateTime.h"

class QLineEdit;

class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;
  bool notify(QObject* receiver, QEvent* event) override;
  // Shows the exception's message alone, as the exception display does.
  static void ShowException(const std::exception& error);
  // The message, and the system's reason where the exception carries one.
  static QString MessageOf(const std::exception& error);

  // Creates a form into its global pointer; the application owns it and
  // destroys its forms, the last made first.
  template <typename Form>
  void CreateForm(Form*& reference, QWidget* parent = nullptr) {
    reference = new Form(parent);
    forms_.push_back(reference);
  }
  const QList<QWidget*>& Forms() const { return forms_; }
  void DestroyForms();

 private:
  QList<QWidget*> forms_;
};

// An event handler as connected to a signal: what it throws is shown by the
// exception display and the program goes on. Nothing is thrown through Qt's
// own code, which does not clean up after an exception.
template <typename Callable>
auto Handled(Callable callable) {
  return [callable](auto&&... arguments) {
    try {
      if constexpr (std::is_invocable_v<Callable, decltype(arguments)...>)
        callable(std::forward<decltype(arguments)>(arguments)...);
      else
        callable();
    } catch (const std::exception& error) {
      TApplication::ShowException(error);
    } catch (...) {
      TApplication::ShowException(Exception(""));
    }
  };
}

template <typename Form>
auto Handled(Form* form, void (Form::*handler)()) {
  return Handled([form, handler] { (form->*handler)(); });
}

// A dialog border with only the close box among its buttons.
inline const Qt::WindowFlags DialogBorder =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Escape in a dialog presses this button, as the user expects of the button
// that leaves without acting; with no button it does nothing. True when the
// key was Escape.
bool EscapePresses(QKeyEvent* event, QAbstractButton* button);

// A modal message box with one OK button, captioned with the title, with
// the icon of its kind: MB_ICONINFORMATION, MB_ICONWARNING or MB_ICONERROR.
void ShowMessage(const AnsiString& text, int icon = MB_ICONINFORMATION);
void ShowMessage(const QString& text, int icon = MB_ICONINFORMATION);
// The error box of the last-resort handler: error icon, OK.
void ShowErrorBox(const AnsiString& text);
void ShowErrorBox(const QString& text);
// A message box with the caption and the MB_ flags; returns the ID of the
// button pressed.
int MessageBox(const AnsiString& text, const AnsiString& caption, int flags);
int MessageBox(const QString& text, const QString& caption, int flags);

// The icon a box of these MB_ flags shows.
QMessageBox::Icon MessageBoxIconOf(int flags);

// Tests answer message boxes instead of a user through the installed
// services' AnswerMessageBox (desktop/Services.h).

// A timer as the run time has it: setting the interval it already has changes
// nothing, another one starts a new period, and 0 stops it.
class TTimer : public QTimer {
  Q_OBJECT
 public:
  // Starts at once when enabled, as a timer of a form description does.
  TTimer(int interval, bool enabled, QObject* parent);
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // A new period from now, whether the interval changes or not.
  void Restart(int milliseconds);

 private:
  void apply();
  int interval_ = 1000;
  bool enabled_ = true;
};

// The form the user worked in last: an open modal dialog first, else the
// window of ours that was last active. Brings it to the front, unless it is
// hidden or minimised, which only Restore undoes.
void BringActiveFormForward();

// The maker's web page, opened by the installed services' OpenWebPage, as
// the user's default browser. Says so when no browser could be started.
QString WebSiteAddress();
void OpenWebPage();

// A line edit's clear button is Qt's own, without a name a screen reader
// could say.
void NameClearButton(QLineEdit* edit, const QString& name);

// Memo texts keep CR LF line breaks; widgets use "\n".
QString ToQString(const AnsiString& text);
AnsiString FromQString(const QString& text);
TDateTime DateOf(const QDate& date);
QDate QDateOf(TDateTime value);
