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

#include "desktop/RunTime.h"
#include "desktop/Session.h"
#include "platform/FileStream.h"
#include "settings/Csetting.h"

namespace {

// The figures' names are the CSV file's column names.
QString columnName(const char* text) { return QCoreApplication::translate("BreakWeek", text); }

int64_t stretchMinutes(const BreakDay& day) { return day.longestStretchSeconds / 60; }

QString dayText(const BreakDay& day) {
  const QDate date = QDateOf(day.date);
  return QLocale().dayName(date.dayOfWeek(), QLocale::ShortFormat) + " " + QLocale().toString(date, QLocale::ShortFormat);
}

}  // namespace

TWeekChart::TWeekChart(QWidget* parent) : QWidget(parent) {
  setMinimumSize(600, 300);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

void TWeekChart::SetWeek(const BreakWeek& week) {
  week_ = week;
  update();
}

void TWeekChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QFontMetrics metrics = fontMetrics();
  const int line = metrics.height();

  // The legend across the top.
  const std::pair<QColor, QString> legend[] = {{TakenColour(), columnName("Breaks taken")},
                                               {PostponedColour(), columnName("Breaks postponed")},
                                               {StretchColour(), columnName("Longest stretch without a break (minutes)")}};
  int x = 8;
  for (const auto& [colour, text] : legend) {
    painter.fillRect(x, 6 + line / 4, line / 2, line / 2, colour);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(x + line / 2 + 4, 6 + metrics.ascent(), text);
    x += line / 2 + 4 + metrics.horizontalAdvance(text) + 16;
  }

  const QRect plot(8, 6 + 2 * line + 4, width() - 16, height() - (6 + 2 * line + 4) - 2 * line - 8);
  int mostBreaks = 1;
  int64_t longest = 1;
  for (const BreakDay& day : week_.days) {
    mostBreaks = std::max({mostBreaks, day.taken, day.postponed});
    longest = std::max(longest, stretchMinutes(day));
  }
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  const int group = plot.width() / 7;
  const int bar = group / 4;
  const int room = plot.height() - line;
  for (int index = 0; index < 7; ++index) {
    const BreakDay& day = week_.days[index];
    const int left = plot.left() + index * group + bar / 2;
    const std::pair<QColor, std::pair<int64_t, int64_t>> bars[] = {
        {TakenColour(), {day.taken, mostBreaks}},
        {PostponedColour(), {day.postponed, mostBreaks}},
        {StretchColour(), {stretchMinutes(day), longest}}};
    for (int which = 0; which < 3; ++which) {
      const auto& [colour, figures] = bars[which];
      const int high = static_cast<int>(room * figures.first / figures.second);
      const QRect rect(left + which * bar, plot.bottom() - high, bar - 2, high);
      painter.fillRect(rect, colour);
      painter.setPen(palette().color(QPalette::Text));
      // The stretch in minutes, as the legend and the CSV file give it.
      painter.drawText(QRect(rect.left() - bar, rect.top() - line, 3 * bar, line), Qt::AlignCenter,
                       QString::number(figures.first));
    }
    painter.drawText(QRect(plot.left() + index * group, plot.bottom() + 4, group, 2 * line),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, dayText(day));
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

  connect(PreviousWeek, &QPushButton::clicked, this, Handled([this] { ShowWeek(weekStart_ - 7); }));
  connect(NextWeek, &QPushButton::clicked, this, Handled([this] { ShowWeek(weekStart_ + 7); }));
  connect(ShowAsTable, &QPushButton::clicked, this, Handled(this, &TStatsForm::switchView));
  connect(SaveAsCsv, &QPushButton::clicked, this, Handled(this, &TStatsForm::saveAsCsvClick));
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TStatsForm::ShowWeek(TDateTime anyDay) {
  try {
    events_ = BreakLog(BreakLogFileName(CurrentSession().Settings().DaybookFile)).Read();
  } catch (const Exception& error) {
    events_.clear();
    ShowMessage(error.Message);
  }
  weekStart_ = WeekStart(anyDay, QLocale().firstDayOfWeek());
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
                             QString::number(stretchMinutes(day))};
    for (int column = 0; column < 4; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Table->setItem(row, column, item);
    }
  }
}

void TStatsForm::switchView() {
  const bool chart = views_->currentWidget() == Chart;
  views_->setCurrentWidget(chart ? static_cast<QWidget*>(Table) : Chart);
  ShowAsTable->setText(chart ? tr("Show as &Chart") : tr("Show as &Table"));
}

bool TStatsForm::SaveCsv(const AnsiString& fileName) {
  try {
    WriteWholeFile(fileName, WeekCsv(week_));
    return true;
  } catch (const EFCreateError& error) {
    ShowMessage(tr("Cannot write %1: %2")
                    .arg(ToQString(fileName), error.Reason.empty() ? tr("it cannot be made") : ToQString(error.Reason)));
  } catch (const Exception& error) {
    ShowMessage(error.Message);
  }
  return false;
}

void TStatsForm::saveAsCsvClick() {
  const QString suggested = QString("breaks-%1.csv").arg(QDateOf(weekStart_).toString(Qt::ISODate));
  const QString fileName = QFileDialog::getSaveFileName(this, tr("Save as CSV"), suggested, tr("CSV files (*.csv)"));
  if (!fileName.isEmpty()) SaveCsv(FromQString(fileName));
}
