/*
 * Shows the manual and searches it. Typing marks the places where the term occurs and shows the
 * first; Return moves on to the next. Both work through the text cursor of Manual, which remembers
 * the place last shown.
 */
#include "ui/fHelpForm.h"

#include <QLineEdit>
#include <QTextBrowser>
#include <QTextDocument>

#include "desktop/RunTime.h"
#include "ui_fHelpForm.h"

THelpForm::THelpForm(QWidget* parent) : QDialog(parent, DialogBorder | Qt::WindowMaximizeButtonHint), ui(new Ui::THelpForm) {
  ui->setupUi(this);
  SearchText = ui->SearchText;
  Manual = ui->Manual;
  NameClearButton(SearchText, tr("Clear"));
  // The manual travels inside the program, so that it matches the version;
  // each translation names the manual in its own language.
  Manual->setSource(QUrl(tr("qrc:/manual/index.html", "the manual in this language")));
  connect(SearchText, &QLineEdit::textChanged, this, Handled(this, &THelpForm::SearchTextChange));
  connect(SearchText, &QLineEdit::returnPressed, this, Handled(this, &THelpForm::SearchTextReturn));
}

THelpForm::~THelpForm() = default;

void THelpForm::ShowContents() {
  // Clearing a filled field runs SearchTextChange, which removes the marks before the view returns
  // to the top.
  SearchText->clear();
  Manual->moveCursor(QTextCursor::Start);
  show();
  raise();
  activateWindow();
  Manual->setFocus();
}

void THelpForm::ShowSearch() {
  show();
  raise();
  activateWindow();
  SearchText->setFocus();
  SearchText->selectAll();
}

int THelpForm::Found() const { return Manual->extraSelections().size(); }

void THelpForm::SearchTextChange() {
  QList<QTextEdit::ExtraSelection> places;
  const QString term = SearchText->text().trimmed();
  if (!term.isEmpty()) {
    QTextCharFormat marked;
    marked.setBackground(QColor(0xff, 0xe0, 0x40));
    // Each search starts at the end of the match before, so matches do not overlap: "aa" is found
    // once in "aaa".
    for (QTextCursor at = Manual->document()->find(term); !at.isNull(); at = Manual->document()->find(term, at))
      places.append({at, marked});
  }
  Manual->setExtraSelections(places);
  if (!places.isEmpty()) {
    QTextCursor first = places.first().cursor;
    // Leaves the cursor at the end of the match, so the first Return goes to the second place. A
    // selection kept here would also cover the yellow mark.
    first.clearSelection();
    Manual->setTextCursor(first);
    Manual->ensureCursorVisible();
  }
}

void THelpForm::SearchTextReturn() {
  const QString term = SearchText->text().trimmed();
  if (term.isEmpty()) return;
  // From the place shown on, and round to the start again.
  QTextCursor next = Manual->document()->find(term, Manual->textCursor());
  if (next.isNull()) next = Manual->document()->find(term);
  if (next.isNull()) return;
  QTextCursor at = next;
  at.clearSelection();
  Manual->setTextCursor(at);
  Manual->ensureCursorVisible();
}
