// The yearly call totals window: see uQMCallerSum.h.
#include "callerid/ui/uQMCallerSum.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QTableWidgetItem>

#include "base/clock.h"
#include "base/openers.h"
#include "base/rights.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/TFormProgressTerm.h"
#include "callerid/uQMPrt32.h"
#include "xbase/Table.h"

namespace {

// Row 0 holds the month headings, rows 1 to 31 the days and row 32 the month totals; column 0
// holds the day numbers and columns 1 to 12 the months, so a cell's row and column are its day and
// month.
constexpr int kRows = 33, kCols = 13;
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kFixed(0xB6, 0xC8, 0xEA);  // 15387318

int currentYear() { return clock_::toCivil(clock_::now()).year; }

QString count(int n) { return QString::fromStdString(FormatByMask(std::to_string(n), "999,999")); }

}  // namespace

TFormQMCallerSum::TFormQMCallerSum(QWidget* owner, std::filesystem::path dataFolder)
    : DialogFrame(owner, {.name = "FormQMCallerSum",
                          .caption = QStringLiteral(" 통화량 집계"),
                          .key = "QMCallerSum",
                          .top = 100,
                          .left = 20,
                          .formFont = true,
                          .escCloses = true}),
      folder_(std::move(dataFolder)),
      year_(currentYear()) {
  auto* root = new QVBoxLayout(this);
  grid_ = Control<QTableWidget>("AdvStringGridSum", {}, this);
  grid_->setRowCount(kRows);
  grid_->setColumnCount(kCols);
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setDefaultSectionSize(60);
  grid_->verticalHeader()->setDefaultSectionSize(16);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setFocusPolicy(Qt::NoFocus);
  // Both scroll bars are off, so the fixed size has to hold the whole grid: 60 * 13 + 4 = 784 by
  // 16 * 33 + 4 = 532 pixels. The factors must stay equal to the section sizes set above.
  grid_->setFixedSize(60 * kCols + 4, 16 * kRows + 4);
  root->addWidget(grid_);

  auto* bar = new QHBoxLayout;
  auto* note = new QLabel(QStringLiteral("통화량 집계시 연속으로\n걸려온 전화번호는 집계에서 제외시킵니다."), this);
  bar->addWidget(note);
  bar->addStretch(1);
  auto* prior = Control<QPushButton>("SpeedButtonPriorMonth", QStringLiteral("이전년도"), this);
  auto* next = Control<QPushButton>("SpeedButtonNextMonth", QStringLiteral("다음년도"), this);
  auto* thisYear = Control<QPushButton>("SpeedButtonMonth", QStringLiteral("금년도"), this);
  print_ = Control<QPushButton>("BitBtnPrint", QStringLiteral("보 고 서[F9]"), this);
  auto* exit = Control<QPushButton>("BitBtnExit", QStringLiteral("확인[Esc]"), this);
  connect(prior, &QPushButton::clicked, this, [this] { SpeedButtonPriorMonthClick(); });
  connect(next, &QPushButton::clicked, this, [this] { SpeedButtonNextMonthClick(); });
  connect(thisYear, &QPushButton::clicked, this, [this] { SpeedButtonMonthClick(); });
  connect(print_, &QPushButton::clicked, this, [this] { BitBtnPrintClick(); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  WindowKey(this, Qt::Key_F9, print_);
  for (auto* b : {prior, next, thisYear, print_, exit}) bar->addWidget(b);
  root->addLayout(bar);
}

// Each showing starts again at the current year, whatever year was last looked at, recounts from
// the tables and asks for the print right anew.
void TFormQMCallerSum::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  year_ = currentYear();
  CountYearCalls();
  print_->setEnabled(CanPrint());
}

// Reads the rows of `year_`, reduces them to `counts_` and redraws the grid; whoever changes
// `year_` calls this next, so that the title, the cells and the report agree. The inner block
// closes the tables and the progress window before the counting starts.
void TFormQMCallerSum::CountYearCalls() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<callerid::DatedNumber> rows;
  {
    xb::Table archive, recent;
    OpenCallArchiveTable(folder_, archive, false);
    OpenCallLogTable(folder_, recent, false);
    TFormProgressTerm progress;
    progress.SetTitle(QStringLiteral("통화량 집계"));
    // One bar spans both tables: its maximum is the sum of their record counts.
    progress.SetMax(static_cast<int>(archive.recordCount() + recent.recordCount()));
    progress.show();
    // The callback moves the bar to the number of rows read and returns false once the operator
    // has cancelled.
    rows = callerid::ReadYearCalls(archive, recent, year_, [&](std::size_t read) {
      progress.SetPosition(static_cast<int>(read));
      return !progress.cancelled();
    });
  }
  counts_ = callerid::CountYearCalls(year_, rows);
  QApplication::restoreOverrideCursor();
  ShowYearCalls();
}

void TFormQMCallerSum::ShowYearCalls() {
  // Drops the old items but keeps the rows and columns; the grid owns each new item that `put`
  // hands it.
  grid_->clearContents();
  auto put = [this](int row, int col, const QString& text, const QColor& color, bool right = true) {
    auto* item = new QTableWidgetItem(text);
    item->setForeground(color);
    item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (row == 0 || col == 0 || row == kRows - 1) item->setBackground(kFixed);
    grid_->setItem(row, col, item);
  };
  put(0, 0, QStringLiteral("  %1年").arg(year_), kRed, false);
  for (int d = 1; d <= 31; ++d) put(d, 0, QString::fromStdString(PadLeft(std::to_string(d), 6)), Qt::black);
  int best = 0, bestMonth = 0, bestDay = 0;
  for (int m = 1; m <= 12; ++m) {
    put(0, m, QString::fromStdString(PadLeft(std::to_string(m), 5)) + QStringLiteral("月"), Qt::black);
    // Months and days count from 0 here: 5 March is `counts_[2][4]` and lands in row 5, column 3.
    // The month's total sits in the same array at `kMonthTotal`.
    const auto& month = counts_[static_cast<std::size_t>(m - 1)];
    for (int d = 1; d <= 31; ++d) {
      const int n = month[static_cast<std::size_t>(d - 1)];
      put(d, m, count(n), Qt::black);
      // Only a larger count replaces the best, so on a tie the earliest date keeps the mark: with
      // 12 calls on both 3 February and 1 May, 3 February turns red.
      if (n > best) best = n, bestMonth = m, bestDay = d;
    }
    put(kRows - 1, m, count(month[callerid::kMonthTotal]), kRed);
  }
  put(kRows - 1, 0, QStringLiteral(" ") + count(callerid::YearTotal(counts_)), kRed);
  // In a year without calls `best` stays 0 and no day is marked.
  if (best > 0) grid_->item(bestDay, bestMonth)->setForeground(kRed);
  const clock_::Civil today = clock_::toCivil(clock_::now());
  // Coming after the red mark, blue wins when today is also the busiest day.
  if (year_ == today.year) grid_->item(today.day, today.month)->setForeground(kBlue);
}

void TFormQMCallerSum::SpeedButtonPriorMonthClick() {
  --year_;
  CountYearCalls();
}

void TFormQMCallerSum::SpeedButtonNextMonthClick() {
  ++year_;
  CountYearCalls();
}

void TFormQMCallerSum::SpeedButtonMonthClick() {
  year_ = currentYear();
  CountYearCalls();
}

void TFormQMCallerSum::BitBtnPrintClick() {
  // The method is public and can be called without the button, so the print right is checked here
  // too.
  if (!print_->isEnabled()) return;
  TQMPrt32 print;
  print.DataFolder = folder_;
  print.Option = 0;
  // The report takes the counts already on screen; the tables are not read again.
  print.Counts = counts_;
  print.Run(callerid::YearReportTitle(year_));
}
