#include "ui/TStringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <algorithm>
#include <limits>

namespace {
// Others' events of a slot's hour, for its tooltip.
constexpr int PeerLinesRole = Qt::UserRole + 1;
}  // namespace

class InPlaceEditor : public QStyledItemDelegate {
 public:
  InPlaceEditor(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      // A line edit keeps 32,767 characters unless told otherwise, and would
      // cut a long memo just by being opened on it.
      line->setMaxLength(std::numeric_limits<int>::max());
      connect(line, &QLineEdit::textEdited, this, [this, line] {
        emit const_cast<InPlaceEditor*>(this)->commitData(line);
      });
    }
    emit grid_->EditorOpened(index.row());
    return editor;
  }

  // The editor keeps Escape to itself; the grid's key handler must see it
  // too, before the editor closes. (Enter passes on to the grid by itself.)
  // Tab leaves the grid, as it leaves every other control, instead of
  // walking its rows.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape) emit grid_->KeyDown(key->key(), key->modifiers());
      if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier) == 0) {
        auto* editor = qobject_cast<QWidget*>(watched);
        emit commitData(editor);
        emit closeEditor(editor, NoHint);
        grid_->focusNextPrevChild(key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier) == 0);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
  }

  // The cell changes with every keystroke; putting the same text back into
  // the editor would move its cursor to the end.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line != nullptr && line->text() == index.data(Qt::EditRole).toString()) return;
    QStyledItemDelegate::setEditorData(editor, index);
  }

 private:
  TStringGrid* grid_;
};

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(12, 2, parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setItemDelegate(new InPlaceEditor(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setTabKeyNavigation(false);
  // Qt's own delayed edit on a click refuses the keys typed while it waits.
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
  editLater_.setSingleShot(true);
  connect(&editLater_, &QTimer::timeout, this, [this] {
    if (state() != EditingState) edit(currentIndex());
  });
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWordWrap(false);
  for (int row = 0; row < rowCount(); ++row) {
    auto* label = new QTableWidgetItem;
    label->setFlags(Qt::ItemIsEnabled);
    setItem(row, 0, label);
    setItem(row, 1, new QTableWidgetItem);
  }
  connect(this, &QTableWidget::currentCellChanged, this, [this] { currentMoved(); });
  connect(model(), &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) {
            for (int row = from.row(); row <= to.row(); ++row) {
              speakRow(row);
              tellWholeMemo(row);
            }
          });
  SetRow(0);
}

// A screen reader says a slot as "07:00, Call back Mr Rossi": the label
// column alone is not reached, so the memo's cell names its hour.
void TStringGrid::speakRow(int row) {
  QTableWidgetItem* memo = item(row, 1);
  if (memo == nullptr) return;
  const QString text = memo->text().simplified();
  const QString spoken = text.isEmpty() ? Cell(0, row) : Cell(0, row) + ", " + text;
  if (memo->data(Qt::AccessibleTextRole).toString() != spoken) memo->setData(Qt::AccessibleTextRole, spoken);
}

namespace {

// A tooltip of a long memo would cover the screen: it ends after about
// twenty lines with "…". A line counts once for every 80 characters, which
// is about where a tooltip wraps it.
constexpr int TooltipLines = 20;
constexpr int TooltipLineLength = 80;

QString cutForTooltip(const QString& text) {
  const QStringList lines = text.split('\n');
  QStringList kept;
  int used = 0;
  for (const QString& line : lines) {
    const int takes = std::max<int>(1, (line.size() + TooltipLineLength - 1) / TooltipLineLength);
    if (used + takes <= TooltipLines) {
      kept << line;
      used += takes;
      continue;
    }
    const int room = (TooltipLines - used) * TooltipLineLength;
    if (room > 0) {
      // Cut at a blank, where the line has one near the end of the room.
      QString part = line.left(room);
      const int blank = part.lastIndexOf(' ');
      if (blank > room / 2) part.truncate(blank);
      kept << part;
    }
    while (kept.size() > 1 && kept.last().trimmed().isEmpty()) kept.removeLast();
    QString& last = kept.last();
    while (!last.isEmpty() && last.back().isSpace()) last.chop(1);
    last += QChar(0x2026);
    return kept.join('\n');
  }
  return text;
}

}  // namespace

// A memo wider than its column ends in "…"; the tooltip shows it, its line
// breaks kept and wrapped to the screen, as plain text whatever it holds.
void TStringGrid::tellWholeMemo(int row) {
  QTableWidgetItem* memo = item(row, 1);
  if (memo == nullptr) return;
  QString text = memo->text();
  text.replace("\r\n", "\n");
  QString whole = text.trimmed().isEmpty() ? QString() : cutForTooltip(text);
  const QString peers = memo->data(PeerLinesRole).toStringList().join('\n');
  if (!peers.isEmpty()) whole = whole.isEmpty() ? peers : whole + "\n\n" + peers;
  const QString tip = whole.isEmpty() ? QString() : Qt::convertFromPlainText(whole, Qt::WhiteSpaceNormal);
  if (memo->data(Qt::ToolTipRole).toString() != tip) memo->setData(Qt::ToolTipRole, tip);
}

void TStringGrid::SetPeerLines(int row, const QStringList& lines) {
  QTableWidgetItem* memo = item(row, 1);
  if (memo != nullptr && memo->data(PeerLinesRole).toStringList() != lines) memo->setData(PeerLinesRole, lines);
}

QString TStringGrid::Cell(int column, int row) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell != nullptr ? cell->text() : QString();
}

void TStringGrid::SetCell(int column, int row, const QString& text) {
  QTableWidgetItem* cell = item(row, column);
  if (cell != nullptr && cell->text() != text) cell->setText(text);
}

void TStringGrid::SetRow(int row) {
  quiet_ = true;
  setCurrentCell(row, 1);
  quiet_ = false;
}

void TStringGrid::currentMoved() {
  if (!quiet_) emit Click();
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // Only a left press on a memo cell selects it; the labels take no part.
  if (event->button() != Qt::LeftButton || !index.isValid() || index.column() != 1) {
    event->accept();
    return;
  }
  pressedCurrent_ = index == currentIndex();
  quiet_ = true;
  QTableWidget::mousePressEvent(event);
  quiet_ = false;
  emit Click();
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
  QTableWidget::mouseReleaseEvent(event);
  if (pressedCurrent_ && event->button() == Qt::LeftButton && indexAt(event->position().toPoint()) == currentIndex())
    editLater_.start(QApplication::doubleClickInterval());
  pressedCurrent_ = false;
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  editLater_.stop();
  pressedCurrent_ = false;
  if (event->button() == Qt::LeftButton) emit DblClick();
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  editLater_.stop();
  emit KeyDown(event->key(), event->modifiers());
  QTableWidget::keyPressEvent(event);
}

// Only the keyboard's way out: a click elsewhere commits through the control
// clicked, and a dialog or another window taking the focus is no leaving.
void TStringGrid::focusOutEvent(QFocusEvent* event) {
  QTableWidget::focusOutEvent(event);
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) emit Left();
}

QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  QModelIndex index = QTableWidget::moveCursor(action, modifiers);
  if (index.isValid() && index.column() != 1) index = model()->index(index.row(), 1);
  return index;
}
