// Find Memos: the memos whose text holds every word typed, newest first,
// ignoring case and accents; a chosen one is shown in the day sheet, and
// the window closes.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DateTime.h"

namespace Ui {
class TFindForm;
}
class QLineEdit;
class QLocale;
class QListWidget;
class QListWidgetItem;

class TFindForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFindForm(QWidget* parent = nullptr);
  ~TFindForm() override;

  // The text as it is compared: case and accents folded away.
  static QString Folded(const QString& text);
  // A found memo's row: "Wed 16/12/2026 07:00", the locale's short date
  // with its weekday and the whole year, and the hour as the day sheet
  // writes it; a key that reads as no instant stands as it is. Then the
  // memo on one line.
  static QString RowOf(const QString& key, TDateTime instant, const QString& memo, const QLocale& locale);

  QLineEdit* SearchText;
  QListWidget* Results;

 public slots:
  void SearchTextChange();
  // Tells of the chosen memo, and closes once the day sheet shows it.
  void ResultsActivate(QListWidgetItem* item);

 signals:
  // The instant of the memo chosen, for the day sheet to show.
  void MemoChosen(TDateTime instant);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Memo {
    // The memo's instant; NaN for a key that reads as none.
    TDateTime instant;
    QString row;
    QString folded;
  };
  void gather();

  std::unique_ptr<Ui::TFindForm> ui;
  std::vector<Memo> memos_;
  uint64_t generation_ = UINT64_MAX;
  // The locale the rows were written in.
  QString localeName_;
};
