// Break Statistics: a week of the break log as a bar chart, or as a table
// of the same figures for whoever cannot see the chart, with the weeks
// before and after and the week's CSV file.
#pragma once

#include <QDialog>
#include <QWidget>
#include <vector>

#include "store/BreakWeek.h"
#include "store/WeekChartScales.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// The bars of a week: per day the breaks taken and postponed on the axis of
// counts, and beneath them, on an axis of minutes of its own, the longest
// stretch without a break, over the days' labels.
class TWeekChart : public QWidget {
  Q_OBJECT
 public:
  explicit TWeekChart(QWidget* parent = nullptr);
  void SetWeek(const BreakWeek& week);

  static QColor TakenColour() { return QColor(0x3a, 0x9a, 0x3a); }
  static QColor PostponedColour() { return QColor(0xe0, 0x8a, 0x1c); }
  static QColor StretchColour() { return QColor(0x8c, 0x8c, 0x8c); }

  // The weekday over the short date, in the locale's words.
  static QString DayLabel(const BreakDay& day);
  // The week's figures in words, day by day, for a screen reader.
  static QString Description(const BreakWeek& week);

  enum Bar { Taken, Postponed, Stretch };
  // Where a day's bar stands at the chart's present size.
  QRect BarRect(int day, Bar bar) const;
  QRect CountsPlot() const { return layout().counts; }
  QRect MinutesPlot() const { return layout().minutes; }
  // The width each day's bars and label have.
  int DayWidth() const { return layout().day; }

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override { return minimumSizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Layout {
    QRect counts;
    QRect minutes;
    int minutesLegendTop;
    int labelsTop;
    int day;
  };
  Layout layout() const;
  int axisWidth() const;

  BreakWeek week_;
  // Worked out once a week, not at every bar of every paint.
  WeekChartScales scales_;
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
