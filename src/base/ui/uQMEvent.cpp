// The change-log window: see uQMEvent.h.
#include "base/ui/uQMEvent.h"

#include "base/handover.h"

#include "base/openers.h"
#include "base/startup.h"
#include "base/ui/FormLayout.h"
#include "base/ui/TFormFontChange.h"
#include "base/ui/TableModel.h"
#include "base/ui/WindowsColor.h"
#include "base/ui/uQMScope92.h"
#include "xbase/CursorGuard.h"

#include <QAction>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shows the event log table in a grid, lets the user sort it, export a range of it and bring back
// a logged deletion. The table is opened when the window is shown and closed when it is hidden, so
// handlers check that it is open before they touch it. The table's current record and the grid's
// current row are kept in step both ways: picking a row moves the table, and code that moves or
// reorders the table calls showCurrentRow afterwards. Sorting, exporting and restoring all work on
// that one shared table and its position.
const char* const kLayoutKey = "uQMEvent";

std::vector<TableModel::Column> GridColumns() {
  return {{"QMEVENT01", QStringLiteral("작업일자")},   {"QMEVENT02", QStringLiteral("시 간")},
          {"QMEVENT03", QStringLiteral("구분")},       {"QMEVENT04", QStringLiteral("작업")},
          {"QMEVENT05", QStringLiteral("변경전번호")}, {"QMEVENT06", QStringLiteral("변경후번호")},
          {"QMEVENT07", QStringLiteral("작업자ID")}};
}

// Zero-based positions in the list returned by GridColumns: 3 is QMEVENT04 and 4 is QMEVENT05.
// Reordering that list means changing these too, or the colours land on the wrong cells.
constexpr int kActionColumn = 3;
constexpr int kBeforeColumn = 4;

// Deletions stand out in red and changes in blue; the start and end marks of a run show their number in red.
QColor EventCellColour(int column, const TableModel::RowTexts& row) {
  // Trimmed so that blanks around the stored text do not defeat the comparisons below. A row whose
  // action is "수정" gets blue in column 3 and nothing in column 4; one with "시작" gets nothing in
  // column 3 and red in column 4.
  const QString action = row[kActionColumn].trimmed();
  if (column == kActionColumn) {
    if (action == QStringLiteral("삭제")) return QColor(Qt::red);
    if (action == QStringLiteral("수정")) return QColor(Qt::blue);
  }
  if (column == kBeforeColumn && (action == QStringLiteral("시작") || action == QStringLiteral("종료")))
    return QColor(Qt::red);
  // A default QColor is invalid, which stands for no special colour.
  return {};
}

std::optional<TFormQMEvent::Range> AskRange(QWidget* owner) {
  TFormQMScope92 dialog(owner);
  // Mode 0 counts as no choice even when the dialog was accepted, so the caller sees the same
  // empty result as after a cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.scopeMode() == 0) return std::nullopt;
  return TFormQMEvent::Range{dialog.scopeMode(), dialog.firstText(), dialog.toText()};
}

QPushButton* Button(const QString& text, const char* name) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromLatin1(name));
  // Push buttons in a QDialog are auto-default, so Enter could press one of them; this turns that
  // off. The button starts without a parent and gets one when its layout is installed in the
  // window.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TFormQMEvent::TFormQMEvent(QWidget* owner) : QDialog(owner), chooseRange_(AskRange) {
  setObjectName(QStringLiteral("FormQMEvent"));
  setWindowTitle(QStringLiteral(" 이벤트관리자"));
  layout_ = FormLayout::install(this, kLayoutKey, 200, 200, Border::Sizeable);

  model_ = std::make_unique<TableModel>(table_, GridColumns());
  model_->setCellColour(EventCellColour);
  grid_ = new QTableView;
  grid_->setObjectName(QStringLiteral("Grid"));
  grid_->setModel(model_.get());
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // One width per column, in the order of GridColumns; a new column needs an entry here and a
  // higher loop bound.
  const int widths[] = {90, 50, 40, 50, 90, 90, 110};
  for (int c = 0; c < 7; ++c) grid_->setColumnWidth(c, widths[c]);
  layout_->addGrid(grid_);

  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu"));
  popup_->addAction(QStringLiteral("&1. 작업일자순 정렬"), this, &TFormQMEvent::sortByDate);
  popup_->addAction(QStringLiteral("&2. 고객번호순 정렬"), this, &TFormQMEvent::sortByNumber);
  actionExport_ = popup_->addAction(QStringLiteral("&3. 범위설정 후 엑셀저장"), this, &TFormQMEvent::exportRange);
  actionFont_ = popup_->addAction(
      QStringLiteral("&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
      &TFormQMEvent::chooseFont);
  popup_->addAction(QStringLiteral("&5. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                    this, &TFormQMEvent::resetGridLayout);
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Asked again each time the menu opens, because the answer from the constructor may be out of
    // date by then.
    actionExport_->setEnabled(handover::available<SpreadsheetExport>());
    popup_->popup(grid_->viewport()->mapToGlobal(at));
  });
  // A reset of the model keeps the grid's selection model, so this one connection serves every reload.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormQMEvent::currentRowChanged);

  buttonRestore_ = Button(QStringLiteral("삭제자료복구[F2]"), "ButtonRestore");
  buttonClose_ = Button(QStringLiteral("확인[Esc]"), "ButtonClose");
  connect(buttonRestore_, &QPushButton::clicked, this, &TFormQMEvent::restoreCurrent);
  connect(buttonClose_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttonRestore_);
  buttons->addWidget(buttonClose_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(grid_);
  main->addLayout(buttons);
  resize(620, 480);
  actionExport_->setEnabled(handover::available<SpreadsheetExport>());
  updateButtons();
}

TFormQMEvent::~TFormQMEvent() {
  // The grid reads through the model, which reads the table: take the model off the grid first.
  grid_->setModel(nullptr);
}

void TFormQMEvent::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  const QString fixed = fromWindowsColor(layout_->color()).name();
  grid_->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; }").arg(fixed));
  grid_->verticalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; }").arg(fixed));
  // closeTable clears the flag on hiding, so the next show opens the table afresh, while a show
  // event with the table already open keeps the row and order.
  if (!opened_) openTable();
}

void TFormQMEvent::openTable() {
  OpenEventLogTable(GetDataPath(), table_, false);
  opened_ = true;
  table_.last();
  model_->reload();
  model_->paintOrderColumn();
  showCurrentRow();
}

void TFormQMEvent::closeTable() {
  if (!opened_) return;
  // The reload comes after the close so that the grid stops showing rows of a table that is no
  // longer open.
  opened_ = false;
  table_.close();
  model_->reload();
}

void TFormQMEvent::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  closeTable();
}

void TFormQMEvent::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier) {
    // F2 is swallowed even while the button is disabled; going through click keeps the key and the
    // button on one path.
    if (buttonRestore_->isEnabled()) buttonRestore_->click();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    buttonClose_->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TFormQMEvent::showCurrentRow() {
  const int row = model_->currentRow();
  if (row >= 0) {
    // Keeps the column the user was in and falls back to column 0 when the grid has no current
    // cell.
    const QModelIndex at = model_->index(row, grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0);
    grid_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid_->scrollTo(at);
  }
  updateButtons();
}

void TFormQMEvent::currentRowChanged() {
  if (!table_.isOpen()) return;
  const QModelIndex at = grid_->currentIndex();
  // Comparing record numbers stops an echo: showCurrentRow changes the grid's current row, which
  // calls this method, and the table is then already on that record.
  if (at.isValid() && model_->recnoAt(at.row()) != table_.recNo()) model_->goToRow(at.row());
  updateButtons();
}

void TFormQMEvent::updateButtons() {
  // The order of the tests matters: the record is examined only when the table is open and not
  // past its end.
  buttonRestore_->setEnabled(table_.isOpen() && !table_.eof() && IsRestorableEvent(table_));
}

void TFormQMEvent::sortBy(const char* tag) {
  if (!table_.isOpen()) return;
  // A row's place changes with the order but its record number does not, so the number is what
  // brings the user back to the same record. Zero means there is no record to return to.
  const std::uint32_t recno = table_.recNo();
  table_.setIndexOrder(tag);
  if (recno != 0) table_.go(recno);
  model_->reload();
  model_->paintOrderColumn();
  showCurrentRow();
}

void TFormQMEvent::sortByDate() { sortBy("QMEVENT01"); }
void TFormQMEvent::sortByNumber() { sortBy("QMEVENT05"); }

void TFormQMEvent::chooseFont() { ChooseGridFont(grid_); }

void TFormQMEvent::resetGridLayout() { layout_->resetGrids(); }

void TFormQMEvent::exportRange() {
  const SpreadsheetExport& exporter = handover::entry<SpreadsheetExport>();
  // Checked before the range is asked for, so the user is not questioned about an export that
  // cannot run.
  if (!exporter || !table_.isOpen()) return;
  const std::optional<Range> range = chooseRange_(this);
  if (!range) return;

  setEnabled(false);
  // Whatever the export does, the window comes back to the order and row it showed, unfiltered: the guard
  // puts the data set back first, then the grid shows it again.
  struct Repaint {
    TFormQMEvent* form;
    ~Repaint() {
      form->model_->reload();
      form->model_->paintOrderColumn();
      form->showCurrentRow();
      form->setEnabled(true);
    }
  } repaint{this};
  // Must stay declared after repaint: locals are destroyed in reverse order, so the order, row and
  // filter are back before the grid reloads. This also holds when the export throws.
  xb::CursorGuard restore(table_, xb::CursorGuard::Order | xb::CursorGuard::Row | xb::CursorGuard::Filter);

  table_.setIndexOrder("QMEVENT05");
  table_.setFilter(EventLogRangeFilter(range->mode, range->first, range->to));
  // Moves to the first record that passes the new filter, since the old position may lie outside
  // the range.
  table_.first();
  model_->reload();
  const std::vector<ExportColumn> columns = {{"QMEVENT01", "작업일자"},   {"QMEVENT02", "시간"},
                                             {"QMEVENT03", "구분"},       {"QMEVENT04", "작업"},
                                             {"QMEVENT05", "변경전번호"}, {"QMEVENT06", "변경후번호"},
                                             {"QMEVENT07", "작업자ID"}};
  exporter(this, table_, columns, "DBF", "QMEVENT");
}

void TFormQMEvent::restoreCurrent() {
  if (!table_.isOpen() || !IsRestorableEvent(table_)) return;
  // Taken before the restore, so the row repainted is the one the user chose; the destructor
  // repaints it even if the restore throws.
  const int row = model_->currentRow();
  struct Repaint {
    TFormQMEvent* form;
    int row;
    ~Repaint() {
      form->model_->rowChanged(row);
      form->showCurrentRow();
    }
  } repaint{this, row};
  RestoreLoggedDeletion(table_, restoreHandler_);
}
