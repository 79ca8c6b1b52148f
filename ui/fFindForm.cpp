/*
 * Filters the memos anew at each change of the search text and lists those that hold every word
 * typed. Rows and folded texts are kept in memos_, so a keystroke needs no walk through the store
 * while store and locale stay the same. SearchTextChange has gather refresh them first, then fills
 * the list. Enter in the field and activating a row both end in ResultsActivate, which reports the
 * memo's instant and closes the window.
 */
#include "ui/fFindForm.h"

#include <cmath>

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTime>

#include "desktop/MemoSearch.h"
#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "platform/DateTime.h"
#include "store/Cdaybook.h"
#include "ui_fFindForm.h"

namespace {
// More rows would only slow the typing; more words narrow the search.
constexpr int MostRows = 500;
}  // namespace

TFindForm::TFindForm(QWidget* parent) : QDialog(parent, DialogBorder), ui(new Ui::TFindForm) {
  ui->setupUi(this);
  SearchText = ui->SearchText;
  Results = ui->Results;
  SearchText->installEventFilter(this);
  NameClearButton(SearchText, tr("Clear"));
  connect(SearchText, &QLineEdit::textChanged, this, Handled(this, &TFindForm::SearchTextChange));
  connect(Results, &QListWidget::itemActivated, this,
          Handled([this](QListWidgetItem* item) { ResultsActivate(item); }));
}

TFindForm::~TFindForm() = default;

QString TFindForm::Folded(const QString& text) { return FoldedForSearch(text); }

QString TFindForm::RowOf(const QString& key, TDateTime instant, const QString& memo, const QLocale& locale) {
  QString when = key;
  if (!std::isnan(instant)) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year would leave the century to guessing.
    if (!format.contains("yyyy")) format.replace("yy", "yyyy");
    // The test also holds for "dddd", which names the weekday already. A short format of
    // "dd/MM/yy" is "dd/MM/yyyy" by now and ends as "ddd dd/MM/yyyy".
    if (!format.contains("ddd")) format = "ddd " + format;
    int hour, minute, second, millisecond;
    DecodeTime(instant, hour, minute, second, millisecond);
    when = locale.toString(QDateOf(instant), format) + " " + QTime(hour, minute).toString("HH:mm");
  }
  QString line = memo;
  // Pairs go first, so that each gives one space and leaves no carriage return behind.
  line.replace("\r\n", " ");
  line.replace('\n', ' ');
  return when + "   " + line;
}

void TFindForm::gather() {
  const CDaybook& store = CurrentSession().Memos();
  const QLocale locale;
  // A new locale alone makes the kept rows stale, since their dates are already written out.
  if (store.Generation() == generation_ && locale.name() == localeName_) return;
  memos_.clear();
  memos_.reserve(static_cast<std::size_t>(store.Count));
  // The walk starts after Head, and the store's order becomes the order of the rows: nothing here
  // sorts them.
  for (const CTimeText* entry = store.Head->Next; entry != nullptr; entry = entry->Next) {
    TDateTime instant = 0;
    if (!store.TryInstantOf(*entry, instant)) instant = std::nan("");
    const QString text = ToQString(entry->Text);
    // Only the memo's text is folded for the search, so a typed date does not match the date shown
    // in the row.
    memos_.push_back({instant, RowOf(ToQString(entry->Time), instant, text, locale), Folded(text)});
  }
  generation_ = store.Generation();
  localeName_ = locale.name();
}

void TFindForm::SearchTextChange() {
  gather();
  Results->clear();
  const QStringList words = SearchWordsOf(SearchText->text());
  if (words.isEmpty()) return;
  int found = 0;
  for (const Memo& memo : memos_) {
    if (!HoldsEveryWord(memo.folded, words)) continue;
    // Counting goes on past the limit for the closing row: 512 matches give 500 rows and "12
    // more".
    if (++found > MostRows) continue;
    auto* item = new QListWidgetItem(memo.row, Results);
    if (!std::isnan(memo.instant)) item->setData(Qt::UserRole, memo.instant);
  }
  if (found == 0) {
    auto* none = new QListWidgetItem(tr("No memos found"), Results);
    // Without flags the row is not enabled, so ResultsActivate turns it away.
    none->setFlags(Qt::NoItemFlags);
  }
  if (found > MostRows) {
    auto* more = new QListWidgetItem(tr("… and %1 more; type more words to narrow the search.").arg(found - MostRows),
                                     Results);
    more->setFlags(Qt::NoItemFlags);
  }
}

void TFindForm::ResultsActivate(QListWidgetItem* item) {
  if (item == nullptr || !(item->flags() & Qt::ItemIsEnabled)) return;
  // A memo whose key reads as no instant has no day to show.
  const QVariant instant = item->data(Qt::UserRole);
  if (!instant.isValid()) return;
  emit MemoChosen(instant.toDouble());
  // The window would stand over the grid that now shows the memo.
  close();
  if (parentWidget() != nullptr) parentWidget()->activateWindow();
}

bool TFindForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SearchText && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down && Results->count() > 0) {
      Results->setFocus();
      Results->setCurrentRow(0);
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Clearing the list also clears its current row, so after typing Enter takes the first
      // match. An empty list gives null, which ResultsActivate ignores.
      QListWidgetItem* chosen = Results->currentItem() != nullptr ? Results->currentItem() : Results->item(0);
      Handled([this, chosen] { ResultsActivate(chosen); })();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFindForm::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The rows are written anew in the new locale's dates.
  if (event->type() == QEvent::LocaleChange && isVisible()) SearchTextChange();
}
