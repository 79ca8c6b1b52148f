// The text grid of the day sheet: column 0 holds labels that can be neither
// selected nor edited; column 1 is edited in place, every keystroke copied
// into the cell at once so that the cell always holds what is on screen.
#pragma once

#include <QTableWidget>
#include <QTimer>

class TStringGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit TStringGrid(QWidget* parent = nullptr);

  QString Cell(int column, int row) const;
  void SetCell(int column, int row, const QString& text);
  int Row() const { return currentRow(); }
  // Moves the current cell without raising Click.
  void SetRow(int row);
  bool Editing() const { return state() == EditingState; }
  // Others' events in the slot's hour, one line each ("09:30 Stand-up"),
  // shown below the memo in its tooltip.
  void SetPeerLines(int row, const QStringList& lines);

 signals:
  // A left press on a cell of column 1, or the current cell moved by the keyboard.
  void Click();
  void DblClick();
  // Every key pressed on the grid or passed on to it by its in-place editor,
  // and Escape in that editor, before the grid acts on it.
  void KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // The in-place editor opened on a row, by a key or a click.
  void EditorOpened(int row);
  // Tab or Shift+Tab took the focus to another control.
  void Left();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  friend class InPlaceEditor;
  void currentMoved();
  void speakRow(int row);
  void tellWholeMemo(int row);
  bool quiet_ = false;
  // A press on the current cell opens its editor once no double-click can
  // follow; a key typed before then opens it at once, keeping the key.
  QTimer editLater_;
  bool pressedCurrent_ = false;
};
