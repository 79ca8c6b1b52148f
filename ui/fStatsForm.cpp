/*
 * Shows one week of break figures as a painted bar chart and as a table, and writes the same week
 * to a CSV file. ShowWeek drives it: it reads the break log, works out the week that holds a given
 * day, and hands the result to the chart and the table. The dialog's constructor loads no figures,
 * so ShowWeek has to be called before there is a week to look at or save. The chart keeps its own
 * copy of the week with the scales made from it, and works out its geometry anew for each
 * painting, so it follows a change of size or font.
 */
#include "ui/fStatsForm.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "platform/FileStream.h"
#include "platform/Translate.h"
#include "settings/Csetting.h"
#include "store/WeekChartScales.h"

namespace {

// The figures' names are the CSV file's column names.
QString columnName(const char* text) { return QCoreApplication::translate("BreakWeek", text); }

QString dayText(const BreakDay& day) {
  const QDate date = QDateOf(day.date);
  return QLocale().dayName(date.dayOfWeek(), QLocale::ShortFormat) + " " + QLocale().toString(date, QLocale::ShortFormat);
}

// Written as the bars, the table and the CSV file write them.
QString tickText(int64_t value) { return QString::number(value); }

constexpr int Margin = 8;

}  // namespace

// The scales are made from week_, which must therefore be constructed first; members are
// initialised in the order the class declares them, not in the order written here. paintEvent
// paints no background of its own and relies on the automatic fill.
TWeekChart::TWeekChart(QWidget* parent) : QWidget(parent), scales_(week_) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

// Week and scales change together, or the new bars would be measured against the old axes. The
// minimum size depends on the day labels and the tick numbers, so the layout is told as well.
void TWeekChart::SetWeek(const BreakWeek& week) {
  week_ = week;
  scales_ = WeekChartScales(week_);
  setAccessibleDescription(Description(week_));
  updateGeometry();
  update();
}

// The line break is a contract: paintEvent and minimumSizeHint split the label there, and layout()
// keeps room for two lines under the bars.
QString TWeekChart::DayLabel(const BreakDay& day) {
  const QDate date = QDateOf(day.date);
  return QLocale().dayName(date.dayOfWeek(), QLocale::ShortFormat) + "\n" +
         QLocale().toString(date, QLocale::ShortFormat);
}

// The chart is only painted, so this sentence for each day is what assistive technology can read
// of it. Each count goes to Translate as a number, so that the wording can follow singular and
// plural.
QString TWeekChart::Description(const BreakWeek& week) {
  QStringList days;
  for (const BreakDay& day : week.days) {
    const int minutes = static_cast<int>(StretchMinutes(day));
    days << QString("%1: %2, %3, %4")
                .arg(QLocale().toString(QDateOf(day.date), QLocale::LongFormat),
                     ToQString(Translate("TWeekChart", "%n break(s)", nullptr, day.taken)),
                     ToQString(Translate("TWeekChart", "%n postponed", nullptr, day.postponed)),
                     ToQString(Translate("TWeekChart", "longest stretch %n minute(s)", nullptr, minutes)));
  }
  return days.join("; ");
}

// Both plots share one left edge, so the widest tick number of either axis decides.
int TWeekChart::axisWidth() const {
  int widest = 0;
  for (const ChartAxis* axis : {&scales_.Counts(), &scales_.Minutes()})
    for (int64_t tick : axis->ticks) widest = std::max(widest, fontMetrics().horizontalAdvance(tickText(tick)));
  // drawAxis ends its numbers 6 of these 8 pixels before the axis line, which leaves the widest
  // number 2 to spare.
  return widest + 8;
}

// Divides the height from top to bottom: legend and counts plot, legend and minutes plot, day
// labels. With a text line of 16 and a height of 360, head is 42 and labels 40, so room is 360 -
// 84 - 12 - 40 = 224: 134 for the counts and 90 for the minutes. minimumSizeHint adds up the same
// parts and has to change along with this.
TWeekChart::Layout TWeekChart::layout() const {
  const int line = fontMetrics().height();
  const int left = Margin + axisWidth();
  const int wide = std::max(7, width() - Margin - left);
  // A legend row, then a line for the figures over the tallest bars.
  const int head = 6 + line + 4 + line;
  const int labels = 2 * line + 8;
  // At least 2, so that each plot keeps a height of 1 or more in a widget squeezed too small; the
  // lower bound of 7 on the width does the same for the seven days.
  const int room = std::max(2, height() - 2 * head - 12 - labels);
  const int countsHigh = room * 3 / 5;
  Layout result;
  result.counts = QRect(left, head, wide, countsHigh);
  result.minutesLegendTop = result.counts.bottom() + 12;
  result.minutes = QRect(left, result.minutesLegendTop + head, wide, room - countsHigh);
  result.labelsTop = result.minutes.bottom() + 5;
  // Whole pixels only: a width of 500 gives days of 71 and leaves 3 pixels free at the right.
  result.day = wide / 7;
  return result;
}

// The counts stand as a pair on both sides of the day's middle, the stretch is centred on it. In a
// day 70 wide a bar's width is 17: Taken covers 16 pixels from 17 left of the middle, Postponed 16
// from 1 right of it, so two pixels stay free between them. The day must be 0 to 6, as the index
// is not checked.
QRect TWeekChart::BarRect(int day, Bar bar) const {
  const Layout at = layout();
  const BreakDay& figures = week_.days[static_cast<std::size_t>(day)];
  const int width = std::max(3, at.day / 4);
  const int left = at.counts.left() + day * at.day + at.day / 2;
  int high = 0;
  switch (bar) {
    case Taken:
      high = scales_.CountBarHeight(figures.taken, at.counts.height());
      // QRect::bottom() is the last row inside the plot, hence the + 1: the bar's lowest row then
      // falls on the axis row, and a height of 0 gives an empty rectangle.
      return QRect(left - width, at.counts.bottom() + 1 - high, width - 1, high);
    case Postponed:
      high = scales_.CountBarHeight(figures.postponed, at.counts.height());
      return QRect(left + 1, at.counts.bottom() + 1 - high, width - 1, high);
    case Stretch:
      high = scales_.MinutesBarHeight(StretchMinutes(figures), at.minutes.height());
      return QRect(left - width / 2, at.minutes.bottom() + 1 - high, width, high);
  }
  return QRect();
}

QSize TWeekChart::minimumSizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  int widest = 0;
  for (const BreakDay& day : week_.days)
    for (const QString& text : DayLabel(day).split('\n')) widest = std::max(widest, metrics.horizontalAdvance(text));
  const int line = metrics.height();
  // The legend widths repeat the steps of drawLegend: a square of half a line, 4 pixels, the name,
  // and 16 before the next key.
  const int legend = line / 2 + 4 + metrics.horizontalAdvance(columnName("Breaks taken")) + 16 + line / 2 + 4 +
                     metrics.horizontalAdvance(columnName("Breaks postponed"));
  const int stretchLegend = line / 2 + 4 + metrics.horizontalAdvance(columnName("Longest stretch without a break (minutes)"));
  const int wide = Margin + std::max({axisWidth() + 7 * (widest + 12), legend, stretchLegend}) + Margin;
  // The sum leaves ten text lines for the two plots. With a line of 16 it comes to 296 and the
  // floor of 360 holds; with a line of 24 it is 424.
  return QSize(std::max(600, wide), std::max(360, 2 * (6 + 2 * line + 4) + 12 + 2 * line + 8 + 10 * line));
}

void TWeekChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QFontMetrics metrics = fontMetrics();
  const int line = metrics.height();
  const QColor text = palette().color(QPalette::Text);
  const Layout at = layout();

  const auto drawLegend = [&](int top, std::initializer_list<std::pair<QColor, QString>> keys) {
    int x = Margin;
    for (const auto& [colour, name] : keys) {
      painter.fillRect(x, top + line / 4, line / 2, line / 2, colour);
      painter.setPen(text);
      painter.drawText(x + line / 2 + 4, top + metrics.ascent(), name);
      x += line / 2 + 4 + metrics.horizontalAdvance(name) + 16;
    }
  };
  // The axis at the left, with a faint line across at each tick.
  const auto drawAxis = [&](const QRect& plot, const ChartAxis& axis) {
    // The maximum must be above 0, as it divides. A tick of 5 on an axis up to 10 lies 67 pixels
    // above the bottom of a plot 134 high. Tick 0 gets its number but no faint line, since the
    // base line is drawn there.
    for (int64_t tick : axis.ticks) {
      const int y = plot.bottom() - static_cast<int>(std::llround(double(tick) * plot.height() / axis.maximum));
      painter.setPen(palette().color(QPalette::Midlight));
      if (tick > 0) painter.drawLine(plot.left(), y, plot.right(), y);
      painter.setPen(text);
      painter.drawText(QRect(Margin, y - line / 2, plot.left() - Margin - 6, line), Qt::AlignRight | Qt::AlignVCenter,
                       tickText(tick));
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(plot.left(), plot.top(), plot.left(), plot.bottom());
    painter.drawLine(plot.left(), plot.bottom(), plot.right(), plot.bottom());
  };
  // The figure is centred in a box 81 pixels wide, because a bar is often narrower than its
  // number.
  const auto drawBar = [&](const QRect& rect, const QColor& colour, int64_t figure) {
    painter.fillRect(rect, colour);
    painter.setPen(text);
    painter.drawText(QRect(rect.center().x() - 40, rect.top() - line, 81, line), Qt::AlignHCenter | Qt::AlignBottom,
                     tickText(figure));
  };

  // Each axis is drawn before the bars, so that the bars cover the faint tick lines.
  drawLegend(6, {{TakenColour(), columnName("Breaks taken")}, {PostponedColour(), columnName("Breaks postponed")}});
  drawAxis(at.counts, scales_.Counts());
  drawLegend(at.minutesLegendTop + 6, {{StretchColour(), columnName("Longest stretch without a break (minutes)")}});
  drawAxis(at.minutes, scales_.Minutes());
  for (int index = 0; index < 7; ++index) {
    const BreakDay& day = week_.days[static_cast<std::size_t>(index)];
    drawBar(BarRect(index, Taken), TakenColour(), day.taken);
    drawBar(BarRect(index, Postponed), PostponedColour(), day.postponed);
    drawBar(BarRect(index, Stretch), StretchColour(), StretchMinutes(day));
    const QStringList lines = DayLabel(day).split('\n');
    painter.setPen(text);
    for (int row = 0; row < lines.size(); ++row)
      painter.drawText(QRect(at.counts.left() + index * at.day, at.labelsTop + row * line, at.day, line),
                       Qt::AlignHCenter | Qt::AlignTop, lines[row]);
  }
}

TStatsForm::TStatsForm(QWidget* parent) : QDialog(parent, DialogBorder) {
  setObjectName("StatsForm");
  setWindowTitle(tr("Break Statistics"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  PreviousWeek = new QPushButton(tr("&Previous Week"), this);
  PreviousWeek->setObjectName("PreviousWeek");
  WeekLabel = new QLabel(this);
  WeekLabel->setObjectName("WeekLabel");
  WeekLabel->setAlignment(Qt::AlignCenter);
  NextWeek = new QPushButton(tr("&Next Week"), this);
  NextWeek->setObjectName("NextWeek");
  top->addWidget(PreviousWeek);
  top->addWidget(WeekLabel, 1);
  top->addWidget(NextWeek);
  layout->addLayout(top);

  views_ = new QStackedWidget(this);
  Chart = new TWeekChart(views_);
  Chart->setObjectName("Chart");
  Chart->setAccessibleName(tr("Bar chart of the week"));
  Table = new QTableWidget(7, 4, views_);
  Table->setObjectName("Table");
  Table->setAccessibleName(tr("Figures of the week"));
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->verticalHeader()->hide();
  Table->setHorizontalHeaderLabels({columnName("Day"), columnName("Breaks taken"), columnName("Breaks postponed"),
                                    columnName("Longest stretch without a break (minutes)")});
  Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Table->horizontalHeader()->setStretchLastSection(true);
  // The first page added to a stack is the current one, so the dialog starts with the chart, which
  // is what the caption "Show as Table" expects.
  views_->addWidget(Chart);
  views_->addWidget(Table);
  layout->addWidget(views_, 1);

  auto* bottom = new QHBoxLayout;
  ShowAsTable = new QPushButton(tr("Show as &Table"), this);
  ShowAsTable->setObjectName("ShowAsTable");
  SaveAsCsv = new QPushButton(tr("&Save as CSV…"), this);
  SaveAsCsv->setObjectName("SaveAsCsv");
  CloseButton = new QPushButton(tr("&Close"), this);
  CloseButton->setObjectName("CloseButton");
  bottom->addWidget(ShowAsTable);
  bottom->addWidget(SaveAsCsv);
  bottom->addStretch(1);
  bottom->addWidget(CloseButton);
  layout->addLayout(bottom);

  // Dates count in days, so 7 is a week; ShowWeek brings whatever day it gets to the start of its
  // week.
  connect(PreviousWeek, &QPushButton::clicked, this, Handled([this] { ShowWeek(weekStart_ - 7); }));
  connect(NextWeek, &QPushButton::clicked, this, Handled([this] { ShowWeek(weekStart_ + 7); }));
  connect(ShowAsTable, &QPushButton::clicked, this, Handled(this, &TStatsForm::switchView));
  connect(SaveAsCsv, &QPushButton::clicked, this, Handled(this, &TStatsForm::saveAsCsvClick));
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The log is read anew each time, so stepping through the weeks also picks up breaks logged since.
// If reading fails, the message is shown and the week is built from no events, rather than from
// those of an earlier reading.
void TStatsForm::ShowWeek(TDateTime anyDay) {
  try {
    events_ = BreakLog(BreakLogFileName(CurrentSession().Settings().DaybookFile)).Read();
  } catch (const Exception& error) {
    events_.clear();
    ShowMessage(error.Message, MB_ICONERROR);
  }
  weekStart_ = WeekStart(anyDay, QLocale().firstDayOfWeek());
  // Both calls get the same first day of the week, so that they agree on where the week begins. A
  // negative IdleReset counts as 0.
  week_ = WeekOfBreaks(events_, weekStart_, std::max(0, CurrentSession().Settings().IdleReset),
                       QLocale().firstDayOfWeek());
  WeekLabel->setText(tr("Week of %1").arg(QLocale().toString(QDateOf(weekStart_), QLocale::LongFormat)));
  Chart->SetWeek(week_);
  fillTable();
}

void TStatsForm::fillTable() {
  for (int row = 0; row < 7; ++row) {
    const BreakDay& day = week_.days[row];
    const QString cells[] = {dayText(day), QString::number(day.taken), QString::number(day.postponed),
                             QString::number(StretchMinutes(day))};
    for (int column = 0; column < 4; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table takes ownership of the item and deletes the one it replaces, so refilling the
      // cells leaks nothing.
      Table->setItem(row, column, item);
    }
  }
  // Room for every column and row whole, so that nothing is read by scrolling.
  const QAbstractItemView* view = Table;
  int wide = 2 * Table->frameWidth();
  // The call goes through the base class because QTableView declares sizeHintForColumn protected,
  // while QAbstractItemView has it public.
  for (int column = 0; column < Table->columnCount(); ++column)
    wide += std::max(Table->horizontalHeader()->sectionSizeHint(column), view->sizeHintForColumn(column));
  int high = 2 * Table->frameWidth() + Table->horizontalHeader()->sizeHint().height();
  for (int row = 0; row < Table->rowCount(); ++row) high += Table->verticalHeader()->sectionSize(row);
  Table->setMinimumSize(wide, high);
}

// The button names the view a click leads to, not the one on show. The cast gives both branches of
// the conditional one pointer type.
void TStatsForm::switchView() {
  const bool chart = views_->currentWidget() == Chart;
  views_->setCurrentWidget(chart ? static_cast<QWidget*>(Table) : Chart);
  ShowAsTable->setText(chart ? tr("Show as &Chart") : tr("Show as &Table"));
}

// Writes the week as shown, without reading the log again. Failures caught here are reported here,
// so a caller need not show anything for false.
bool TStatsForm::SaveCsv(const AnsiString& fileName) {
  try {
    WriteWholeFile(fileName, WeekCsv(week_));
    return true;
  } catch (const EFCreateError& error) {
    ShowMessage(tr("Cannot write %1: %2")
                    .arg(ToQString(fileName), error.Reason.empty() ? tr("it cannot be made") : ToQString(error.Reason)),
                MB_ICONERROR);
  } catch (const Exception& error) {
    ShowMessage(error.Message, MB_ICONERROR);
  }
  return false;
}

void TStatsForm::saveAsCsvClick() {
  // The ISO form keeps the suggested name free of the slashes a locale's date may hold, and lets
  // the files sort by date: breaks-2024-01-01.csv.
  const QString suggested = QString("breaks-%1.csv").arg(QDateOf(weekStart_).toString(Qt::ISODate));
  const QString fileName = QFileDialog::getSaveFileName(this, tr("Save as CSV"), suggested, tr("CSV files (*.csv)"));
  // An empty name means the dialog was cancelled. Replacing an existing file is asked by the file
  // dialog itself.
  if (!fileName.isEmpty()) SaveCsv(FromQString(fileName));
}
