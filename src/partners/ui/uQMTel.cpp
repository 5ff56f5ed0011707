// The received-calls window: see uQMTel.h.
#include "partners/ui/uQMTel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QTableWidgetItem>

#include "base/startup.h"
#include "base/ui/qtext.h"
#include "partners/ReceivedCalls.h"
#include "sheets/ui/TFormDBF2Excel.h"

using namespace qtext;

// Lists the calls received from one owner and hands the list to the spreadsheet export. The caller
// sets OwnerKind and OwnerNo before showing the window, because showEvent() runs fill(), which
// reads the calls with them. Closing only hides the window, so the same object can be shown again
// for another owner and is then filled afresh. exportSheet() works from the grid's model, not from
// a new reading of the calls.
TFormQMTel::TFormQMTel(QWidget* parent)
    : DialogFrame(parent, {"FormQMTel", QStringLiteral(" 수신내역"), "QMTel", 100, 280, FrameBorder::Sizeable, false,
                           OnClose::Hide, true}) {
  resize(820, 520);
  auto* root = new QVBoxLayout(this);
  grid_ = Control<QTableWidget>("StringGrid1", {}, this);
  grid_->setColumnCount(6);
  grid_->setHorizontalHeaderLabels({QStringLiteral("순번"), QStringLiteral("수신일시"), QStringLiteral("전화번호"),
                                    QStringLiteral("회선구분"), QStringLiteral("고객명"), QStringLiteral("고객주소")});
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(19);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  root->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  auto* sheet = Control<QPushButton>("ButtonExcel", QStringLiteral(" 엑셀로 저장[F5]"), this);
  auto* close = Control<QPushButton>("ButtonClose", QStringLiteral("    닫기[Esc]     "), this);
  buttons->addStretch();
  buttons->addWidget(sheet);
  buttons->addWidget(close);
  root->addLayout(buttons);
  connect(sheet, &QPushButton::clicked, this, [this] { exportSheet(); });
  connect(close, &QPushButton::clicked, this, [this] { done(1); });
  WindowKey(this, Qt::Key_F5, sheet);
}

void TFormQMTel::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  fill();
}

void TFormQMTel::fill() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto rows = partners::ReceivedCallRows(GetDataPath(), OwnerKind, OwnerNo);
  grid_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const partners::ReceivedCall& c = rows[static_cast<std::size_t>(r)];
    // The order must match the header labels set in the constructor; column 2, the phone number,
    // is the one coloured for a marked call.
    const std::string cells[] = {c.number, c.when, c.phone, c.line, c.name, c.address};
    for (int col = 0; col < 6; ++col) {
      auto* item = new QTableWidgetItem(qs(cells[col]));
      if (col == 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (col == 2 && c.marked) item->setBackground(Qt::yellow);
      // The grid takes ownership of the item and deletes the one it held in that cell, so
      // refilling needs no clearing first.
      grid_->setItem(r, col, item);
    }
  }
  grid_->resizeColumnsToContents();
  for (int col = 0; col < 6; ++col) grid_->setColumnWidth(col, grid_->columnWidth(col) + 4);
  if (!rows.empty()) {
    // Selects the last row, the newest call: with 3 calls that is row 2. An empty list has no row
    // to select and leaves the focus alone.
    grid_->setCurrentCell(static_cast<int>(rows.size()) - 1, 1);
    grid_->setFocus();
  }
  QApplication::restoreOverrideCursor();
}

void TFormQMTel::exportSheet() {
  // The path comes from OwnerNo as it is now, so it must still be the owner the grid was filled
  // for.
  const std::filesystem::path target = partners::ReceivedCallsSheetPath(OwnerNo);
  std::error_code ec;
  // With ec passed, a folder that cannot be created raises no exception, and the export window
  // opens all the same.
  std::filesystem::create_directories(target.parent_path(), ec);
  TFormDBF2Excel excel(this);
  excel.SourceMode = "ADV";
  excel.SettingsKey = "QMTEL";
  excel.SourceGrid = grid_->model();
  excel.OutputFileName = target.string();
  excel.exec();
}
