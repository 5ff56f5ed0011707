// The full call history window: see uQMCallerAll.h.
#include "base/ui/DesktopFiles.h"
#include "base/ui/FileDialogs.h"
#include "callerid/ui/uQMCallerAll.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>

#include "base/MessageBox.h"
#include "base/clock.h"
#include "base/openers.h"
#include "base/paths.h"
#include "base/rights.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "callerid/ui/uQMCallerComp.h"
#include "sheets/sheetexport.h"
#include "xbase/Table.h"

namespace {

// Shows the calls of two tables, the archive and the recent log, as one grid and lets the operator
// act on the selected call. Showing the window applies the rights and reloads; from then on the
// rows are copies held by the model, each with its source letter and record position. The source
// letter picks the table and the position finds the record again. Because the copies can grow
// stale, deletion and the re-check first ask CallRowHolds whether the position still holds the
// same serial. Where a position now holds another call, the operator is told and the grid is
// reloaded.
const char* const kHeadings[CallHistoryModel::kColumns] = {
    "순번", "수신일시", "전화번호", "회선구분", "고객번호", "고객명", "비고",
    "수신정보", "일련번호", "C", "B", "S", "T", "자료위치"};
// The three channels are equal, so the number is the same whichever end red is stored at.
const QColor kBand(0xEB, 0xEB, 0xEB);  // 15461355
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);


// Qt stacks override cursors, so each instance undoes just its own. The destructor also runs when
// an exception leaves the scope, so a failed export shows its message with the normal cursor.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// 'D' means the archive and every other letter the recent log; SpeedButtonScaClick makes the same
// choice and has to stay in step.
void openTable(const std::filesystem::path& folder, char source, xb::Table& t) {
  if (source == 'D')
    OpenCallArchiveTable(folder, t, false);
  else
    OpenCallLogTable(folder, t, false);
}

}  // namespace

// The model is flat: a valid parent is a cell, and cells have no children.
int CallHistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CallHistoryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

// Feeds both the screen and ExportHistory, so a change here alters the spreadsheet too. The case
// numbers must follow the order of kHeadings. The row is not range-checked, since call() indexes
// the vector directly; data() checks it beforehand.
std::string CallHistoryModel::text(int row, int column) const {
  const callerid::CallLogRow& c = call(row).row;
  switch (column) {
    case 0: return PadLeft(std::to_string(row + 1), 6);
    case 1: return c.dateTime();
    case 2: return c.tele;
    case 3: return c.line;
    case 4: return c.seri;
    case 5: return c.name;
    case 6: return c.addr;
    case 7: return c.data;
    case 8: return c.snum;
    case 9: return c.mode;
    case 10: return c.buff;
    case 11: return c.stat;
    case 12: return std::string(1, call(row).source);
    case 13: return std::to_string(c.position);
    default: return {};
  }
}

// Only the number cell (0) and the telephone cell (2) are coloured. A "B" in buff wins over the
// banding. Otherwise index 0 has a banded number and a white telephone cell, while index 1 has
// both banded. The deleted mark changes the text colour alone, so a deleted "B" row is red on
// yellow.
QVariant CallHistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& r = rows_[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  const bool coloured = column == 0 || column == 2;
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(text(index.row(), column));
    case Qt::BackgroundRole:
      if (!coloured) return {};
      if (r.call.row.buff == "B") return kYellow;
      // Row 1 is the first data row: odd rows white, even rows banded, the number cell always banded.
      return column == 0 || index.row() % 2 == 1 ? kBand : QColor(Qt::white);
    case Qt::ForegroundRole: return coloured && r.deleted ? kRed : QColor(Qt::black);
    case Qt::TextAlignmentRole:
      return column == 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant CallHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumns || role != Qt::DisplayRole) return {};
  return QString::fromUtf8(kHeadings[section]);
}

// Every row starts unmarked, so a reload forgets earlier deletion marks. The reset also drops the
// view's current cell, which is why LoadHistoryGrid selects one again.
void CallHistoryModel::setRows(std::vector<callerid::HistoryCall> rows) {
  beginResetModel();
  rows_.clear();
  rows_.reserve(rows.size());
  for (auto& r : rows) rows_.push_back({std::move(r), false});
  endResetModel();
}

// The non-const call() lets a caller change a row without any signal; this has to follow such a
// change or the view keeps the old text.
void CallHistoryModel::refreshRow(int row) { emit dataChanged(index(row, 0), index(row, kColumns - 1)); }

// The row stays in the grid in red, so the indexes of the other rows, and remembered_ with them,
// remain valid until the next load.
void CallHistoryModel::markDeleted(int row) {
  rows_[static_cast<std::size_t>(row)].deleted = true;
  refreshRow(row);
}

TFormQMCallerAll::TFormQMCallerAll(QWidget* owner, std::filesystem::path dataFolder,
                                   OpenCallerRecord openCallerRecord, callerid::CallerFinder lookup, HeldWalk held)
    : DialogFrame(owner, {.name = "FormQMCallerAll",
                          .caption = QStringLiteral(" CID 수신내역"),
                          .key = "QMCallerAll",
                          .top = 170,
                          .left = 10,
                          .border = FrameBorder::Sizeable,
                          .onClose = OnClose::Hide,
                          .formFont = true,
                          .escCloses = true}),
      folder_(std::move(dataFolder)),
      openCallerRecord_(std::move(openCallerRecord)),
      lookup_(std::move(lookup)),
      held_(std::move(held)) {
  auto* root = new QVBoxLayout(this);
  model_ = new CallHistoryModel(this);
  grid_ = Control<QTableView>("AdvStringGrid1", {}, this);
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(19);
  root->addWidget(grid_, 1);
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid() && !TrimBlanks(model_->call(i.row()).row.seri).empty()) SpeedButtonInfClick();
  });

  auto* bar = new QHBoxLayout;
  bar->addStretch(1);
  // The three arrays are parallel: entry i of captions, acts and keys describes one button. A new
  // button needs an entry at the same place in each.
  const std::pair<const char*, const char*> captions[] = {
      {"SpeedButtonInf", "고객정보[F3]"}, {"SpeedButtonDel", "자료삭제[F4]"},
      {"SpeedButtonCls", "일괄삭제[F5]"}, {"SpeedButtonSca", "고객정보재확인[F6]"},
      {"SpeedButtonExc", "엑셀로 저장[F7]"}, {"SpeedButtonEsc", "창닫기[Esc]"}};
  const std::function<void()> acts[] = {[this] { SpeedButtonInfClick(); }, [this] { SpeedButtonDelClick(); },
                                        [this] { SpeedButtonClsClick(); }, [this] { SpeedButtonScaClick(); },
                                        [this] { SpeedButtonExcClick(); }, [this] { close(); }};
  // The 0 registers no key for the close button, because the frame already closes on Esc through
  // escCloses.
  const int keys[] = {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, 0};
  for (std::size_t i = 0; i < std::size(captions); ++i) {
    auto* b = Control<QPushButton>(captions[i].first, QString::fromUtf8(captions[i].second), this);
    // A click leaves the focus in the grid, so the arrow keys go on moving through the calls.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, acts[i]);
    if (keys[i]) WindowKey(this, keys[i], b);
    bar->addWidget(b);
    buttons_.push_back(b);
  }
  root->addLayout(bar);
  resize(1000, 560);
}

// Gives null for an unknown name. ApplyHistoryRights uses the result unchecked, so its names must
// match those in the constructor's captions.
QPushButton* TFormQMCallerAll::button(const char* name) const {
  for (auto* b : buttons_)
    if (b->objectName() == QLatin1String(name)) return b;
  return nullptr;
}

// Closing merely hides the window, so the same object is shown again later; rights and rows are
// therefore refreshed at each show, not in the constructor.
void TFormQMCallerAll::showEvent(QShowEvent* event) {
  DialogFrame::showEvent(event);
  ApplyHistoryRights();
  LoadHistoryGrid();
}

void TFormQMCallerAll::ApplyHistoryRights() {
  button("SpeedButtonDel")->setEnabled(CanDelete());
  button("SpeedButtonCls")->setEnabled(CanDelete());
  button("SpeedButtonExc")->setEnabled(CanPrint());
}

// -1 stands for no selection; the button handlers test for it before touching the model, whose
// accessors do not check.
int TFormQMCallerAll::currentRow() const {
  const QModelIndex i = grid_->currentIndex();
  return i.isValid() && i.row() < model_->rowCount() ? i.row() : -1;
}

// The inner block ends the wait cursor and the two table objects before the grid is laid out. The
// last row is selected unless remembered_ still fits: with 200 rows, 40 selects index 40, while -1
// or 250 selects 199. It is an index and not a call, so after a reload it may point at a different
// one.
void TFormQMCallerAll::LoadHistoryGrid() {
  {
    WaitCursor wait;
    xb::Table archive, recent;
    OpenCallArchiveTable(folder_, archive, false);
    OpenCallLogTable(folder_, recent, false);
    model_->setRows(callerid::LoadCallHistory(archive, recent));
  }
  grid_->resizeColumnsToContents();
  for (int c = 0; c < CallHistoryModel::kColumns; ++c) grid_->setColumnWidth(c, grid_->columnWidth(c) + 4);
  const int rows = model_->rowCount();
  if (rows == 0) return;
  int row = rows - 1;
  if (remembered_ >= 0 && remembered_ < rows) row = remembered_;
  grid_->setCurrentIndex(model_->index(row, 1));
  grid_->scrollTo(model_->index(row, 1));
  grid_->setFocus();
}

void TFormQMCallerAll::SpeedButtonInfClick() {
  const int row = currentRow();
  if (row < 0) return;
  // Set before the customer number is tested, so a later reload returns here even when there was
  // no record to open.
  remembered_ = row;
  const callerid::CallLogRow& c = model_->call(row).row;
  if (TrimBlanks(c.seri).empty() || !openCallerRecord_) return;
  openCallerRecord_(c.date, c.tele, PadLeft(TrimBlanks(c.seri), 10), c.mode, c.line, c.snum);
}

// On success the table is left on the checked record, which SpeedButtonDelClick relies on when it
// removes without moving. The call reference points into the model and must not be used after
// LoadHistoryGrid, which replaces the rows.
bool TFormQMCallerAll::openChecked(int row, xb::Table& table) {
  const callerid::HistoryCall& call = model_->call(row);
  openTable(folder_, call.source, table);
  if (callerid::CallRowHolds(table, call.row.position, call.row.snum)) return true;
  ShowMessageBox(callerid::kCallRowMovedText);
  LoadHistoryGrid();
  return false;
}

void TFormQMCallerAll::SpeedButtonDelClick() {
  const int row = currentRow();
  if (row < 0 || model_->deleted(row)) return;
  remembered_ = row;
  xb::Table table;
  if (!openChecked(row, table)) return;
  // The question is built from the record in the table, not from the grid's copy.
  if (!AskYesNo(callerid::CallDeleteQuestion(table))) return;
  table.remove();
  table.commit();
  model_->markDeleted(row);
}

void TFormQMCallerAll::SpeedButtonClsClick() {
  TFormQMCallerComp dialog(this, folder_, "A");
  dialog.exec();
  // Reloads whatever the dialog returned, because deleted records can shift the positions the rows
  // hold.
  LoadHistoryGrid();
}

// Works from the selected row down to the end; rows above it are left alone, as are deleted rows
// and those that already have a customer number. The walk captures its counters by reference and
// they are read right afterwards, so held_ has to run it before returning.
void TFormQMCallerAll::SpeedButtonScaClick() {
  const int from = currentRow();
  if (from < 0 || !AskYesNo(callerid::kRecheckQuestion)) return;
  int updated = 0;
  bool moved = false;
  auto walk = [&] {
    WaitCursor wait;
    xb::Table archive, recent;
    OpenCallArchiveTable(folder_, archive, false);
    OpenCallLogTable(folder_, recent, false);
    for (int row = from; row < model_->rowCount(); ++row) {
      callerid::HistoryCall& call = model_->call(row);
      if (model_->deleted(row) || !TrimBlanks(call.row.seri).empty()) continue;
      xb::Table& t = call.source == 'D' ? archive : recent;
      // Moving the selection along shows the progress; the event pass after it lets the grid
      // repaint.
      grid_->setCurrentIndex(model_->index(row, 1));
      QApplication::processEvents();
      // The row is found again by its number after events were let through, and must still be this call.
      if (!callerid::CallRowHolds(t, call.row.position, call.row.snum)) {
        // With 100 records, a row at position 120 is passed over silently, whereas one at position
        // 80 that holds another call causes the message and the reload at the end.
        moved = moved || call.row.position <= t.recordCount();
        continue;
      }
      if (!callerid::RecheckCallRow(t, call.row, lookup_)) continue;
      model_->refreshRow(row);
      ++updated;
    }
  };
  if (held_)
    held_(walk);
  else
    walk();
  ShowMessageBox(std::to_string(updated) + "건의 자료가 갱신되었습니다.");
  if (moved) {
    ShowMessageBox(callerid::kCallRowMovedText);
    LoadHistoryGrid();
  }
}

// Writes from the model, not the tables, so the file matches the grid as last loaded. Rows marked
// deleted are written as well, without any sign of the mark.
bool TFormQMCallerAll::ExportHistory(const std::filesystem::path& file) {
  try {
    WaitCursor wait;
    std::vector<sheet::Row> rows;
    rows.reserve(static_cast<std::size_t>(model_->rowCount()) + 1);
    sheet::Row head;
    for (const char* h : kHeadings) head.emplace_back(h);
    rows.push_back(std::move(head));
    for (int r = 0; r < model_->rowCount(); ++r) {
      sheet::Row cells;
      for (int c = 0; c < CallHistoryModel::kColumns; ++c) cells.push_back(model_->text(r, c));
      rows.push_back(std::move(cells));
    }
    sheet::writeXlsx(file, rows);
    return true;
  } catch (const std::exception& e) {
    ShowMessageBox(sheet::saveFailedMessage(e));
    return false;
  }
}

void TFormQMCallerAll::SpeedButtonExcClick() {
  const std::filesystem::path doc = paths::programDir() / "DOC";
  std::error_code ec;
  // The error code keeps a failure from throwing; the save dialog opens all the same and another
  // folder can be chosen.
  std::filesystem::create_directories(doc, ec);
  const clock_::Civil today = clock_::toCivil(clock_::now());
  const std::string proposed =
      (doc / callerid::HistoryExportName(today.year, today.month, today.day)).string();
  // The dialog's own overwrite question is switched off because the one below asks it; otherwise
  // the operator would answer twice.
  const QString chosen = ChooseSaveFile(this, {}, QString::fromStdString(proposed),
                                       QStringLiteral("Excel Files (*.xlsx)"), QStringLiteral("xlsx"),
                                       QFileDialog::DontConfirmOverwrite);
  if (chosen.isEmpty()) return;
  const std::filesystem::path file = chosen.toStdString();
  if (std::filesystem::exists(file) &&
      !AskYesNo("파일 " + file.string() + " 이미 존재합니다. 덮어쓰시겠습니까  ?"))
    return;
  if (!ExportHistory(file)) return;
  if (AskYesNo("작업을 정상적으로 완료하였습니다.\r\r" + file.string() + " 엑셀파일을 지금 열어보겠습니끼 ?"))
    OpenWithDesktop(file);
}
