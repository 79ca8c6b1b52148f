// Break Statistics: a week of the break log as a bar chart, or as a table
// of the same figures for whoever cannot see the chart, with the weeks
// before and after and the week's CSV file.
#pragma once

#include <QDialog>
#include <QWidget>
#include <vector>

#include "store/BreakWeek.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// The bars of a week: per day the breaks taken and postponed on one scale,
// and the longest stretch without a break on a scale of its own.
class TWeekChart : public QWidget {
  Q_OBJECT
 public:
  explicit TWeekChart(QWidget* parent = nullptr);
  void SetWeek(const BreakWeek& week);

  static QColor TakenColour() { return QColor(0x3a, 0x9a, 0x3a); }
  static QColor PostponedColour() { return QColor(0xe0, 0x8a, 0x1c); }
  static QColor StretchColour() { return QColor(0x8c, 0x8c, 0x8c); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BreakWeek week_;
};

class TStatsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TStatsForm(QWidget* parent = nullptr);

  // Reads the log anew and shows the week that holds the day.
  void ShowWeek(TDateTime anyDay);
  const BreakWeek& Week() const { return week_; }
  // Writes the week's CSV file; false, with the reason shown, when that fails.
  bool SaveCsv(const AnsiString& fileName);

  QLabel* WeekLabel;
  QPushButton* PreviousWeek;
  QPushButton* NextWeek;
  QPushButton* ShowAsTable;
  QPushButton* SaveAsCsv;
  QPushButton* CloseButton;
  TWeekChart* Chart;
  QTableWidget* Table;

 private:
  void fillTable();
  void switchView();
  void saveAsCsvClick();

  QStackedWidget* views_;
  std::vector<BreakEvent> events_;
  BreakWeek week_;
  TDateTime weekStart_ = 0;
};
