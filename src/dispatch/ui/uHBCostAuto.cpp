// The route-fare table window and its ledger range dialog: see uHBCostAuto.h.
#include "dispatch/ui/uHBCostAuto.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/handover.h"
#include "base/openers.h"
#include "base/rights.h"
#include "base/startup.h"
#include "base/text.h"
#include "base/textnumber.h"
#include "base/ui/FormLayout.h"
#include "base/ui/FunctionKeys.h"
#include "base/ui/RegisterGrid.h"
#include "base/ui/TxEdit.h"
#include "dispatch/DispatchTables.h"
#include "dispatch/uKWPrt06.h"
#include "sheets/sheetentry.h"
#include "dispatch/ui/uKWCostAutoMake.h"
#include "dispatch/ui/uKWCostScanAuto.h"
#include "dispatch/RouteFareRecord.h"
#include "base/ui/qtext.h"

namespace {

using qtext::qs;

// Edits the route-fare table in a grid and offers deletion, generation, a printed ledger,
// spreadsheet exchange and a lookup window. The constructor only builds the window; the table is
// opened when the window is shown and closed when it closes, so most actions first check that it
// is open. Actions work on the table's current record, and after a change the grid is reloaded and
// the counter rewritten. Keys pressed in the grid pass through eventFilter(), which handles Enter
// and the opening of a new row. The range dialog at the end supplies the limits for the ledger.
const std::vector<FunctionKey>& tableKeys() {
  using W = FunctionKey::When;
  using N = FunctionKey::Need;
  static const std::vector<FunctionKey> keys = {
      {Qt::Key_F4, "현재위치삭제[F4]", "ButtonDelete", W::Always, N::Supervisor, true},
      {Qt::Key_F5, "구간자동생성[F5]", "ButtonGenerate", W::Always, N::Supervisor, true},
      {Qt::Key_F6, "구간자동삭제[F6]", "ButtonDeleteAuto", W::Always, N::Nothing, true},
      {Qt::Key_F7, "모든자료삭제[F7]", "ButtonDeleteAll", W::Always, N::Supervisor, false},
      {0, "관리대장", "ButtonLedger", W::Always, N::Print, true},
      {Qt::Key_F8, "엑셀로 저장하기", "ButtonExport", W::Always, N::Change, true},
      {0, "엑셀을 붙여넣기", "ButtonImport", W::Always, N::Change, true},
      {Qt::Key_F9, "구간요금검색[F9]", "ButtonLookup", W::Always, N::Nothing, true},
      {Qt::Key_Escape, "작업완료[Esc]", "ButtonClose"},
  };
  return keys;
}

std::vector<TableModel::Column> fareColumns() {
  // Makes the text function of a numeric column: the integer is formatted with the mask and the
  // padding trimmed, so 45000 reads "45,000". The mask is captured as a pointer, which holds
  // because string literals live as long as the program.
  auto number = [](const char* mask) {
    return [mask](const xb::Table& t, int f) { return TrimBlanks(FormatNumberMask(std::to_string(t.getInt(f)), mask)); };
  };
  return {{dispatch::RouteFareRecord::kOrigin, QStringLiteral("출 발 지")},
          {dispatch::RouteFareRecord::kDestination, QStringLiteral("도 착 지")},
          {dispatch::RouteFareRecord::kFare, QStringLiteral("요금(원)"), number("9,999,999")},
          {dispatch::RouteFareRecord::kDistance, QStringLiteral("거리(Km)"), number("9,999,999")},
          {dispatch::RouteFareRecord::kMinutes, QStringLiteral("시간(분)"), number("9,999,999")},
          {dispatch::RouteFareRecord::kKind, QStringLiteral("구분")}};
}

}  // namespace

// Qt::Window makes this a window of its own even when it has a parent. No table is open yet;
// showEvent() sees to that.
TFormHBCostAuto::TFormHBCostAuto(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FormHBCostAuto"));
  setWindowTitle(QStringLiteral(" 구간요금 테이블관리"));
  resize(760, 600);
  dispatch::registerTables();
  auto* root = new QVBoxLayout(this);

  grid_ = new RegisterGrid(fares_, fareColumns(), this);
  grid_->view()->setObjectName(QStringLiteral("GridFare"));
  grid_->model()->setRowNaming("구간요금", [](const xb::Table& t) {
    return TrimBlanks(t.getString(dispatch::RouteFareRecord::kOrigin)) + " → " +
           TrimBlanks(t.getString(dispatch::RouteFareRecord::kDestination));
  });
  grid_->model()->setEditable(dispatch::CheckRouteFareNumber);
  // Enter is handled by eventFilter(), installed below, because its effect depends on the chosen
  // direction and on whether a cell is being typed.
  grid_->view()->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
  grid_->view()->installEventFilter(this);
  grid_->onCurrentChanged([this] {
    // A new route left untouched goes: only a typed one is kept.
    TableModel* model = grid_->model();
    if (model->hasPendingRow() && grid_->view()->currentIndex().row() != model->pendingRow()) model->dropPendingRow();
    showCounter();
    grid_->view()->setFocus();
  });
  root->addWidget(grid_->view(), 1);

  auto* options = new QHBoxLayout;
  sort_ = new QCheckBox(QStringLiteral("출발지로 정 렬"), this);
  sort_->setObjectName(QStringLiteral("CheckBoxSort"));
  connect(sort_, &QCheckBox::toggled, this, [this] { applySort(); });
  enterDown_ = new QRadioButton(QStringLiteral("Enter:아래이동"), this);
  enterDown_->setObjectName(QStringLiteral("RadioEnterDown"));
  enterRight_ = new QRadioButton(QStringLiteral("Enter:우측이동"), this);
  enterRight_->setObjectName(QStringLiteral("RadioEnterRight"));
  enterRight_->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{sort_, enterDown_, enterRight_}) {
    // Clicking an option must not take the keyboard from the grid, where Enter and Down are
    // handled.
    w->setFocusPolicy(Qt::NoFocus);
    options->addWidget(w);
  }
  options->addWidget(grid_->navigator());
  options->addWidget(grid_->counter());
  options->addStretch();
  root->addLayout(options);

  keys_ = new FunctionKeys(this, tableKeys());
  auto* buttons = new QGridLayout;
  keys_->placeButtons(buttons, 5);
  root->addLayout(buttons);
  keys_->setAction("ButtonDelete", [this] { deleteRoute(); });
  keys_->setAction("ButtonDeleteAuto", [this] { deleteGenerated(); });
  // The choice is made when the key is pressed, from the enabled state the two buttons have then.
  // This action must therefore run even while its own button is disabled, or F7 could not reach
  // the ledger.
  keys_->setAction("ButtonDeleteAll", [this] {
    // With the right to empty the table F7 empties it; without it F7 is the ledger's key.
    if (keys_->button("ButtonDeleteAll")->isEnabled())
      deleteAll();
    else if (keys_->button("ButtonLedger")->isEnabled())
      printLedger();
  });
  keys_->setAction("ButtonLedger", [this] { printLedger(); });
  keys_->setAction("ButtonLookup", [this] { showLookup(); });
  keys_->setAction("ButtonClose", [this] { close(); });
  keys_->setAction("ButtonGenerate", [this] { generateRoutes(); });
  // The spreadsheet entries work once the spreadsheet windows are installed.
  if (handover::available<sheet::TableExporter>()) keys_->setAction("ButtonExport", [this] { exportFares(); });
  if (handover::available<sheet::SheetImporter>()) keys_->setAction("ButtonImport", [this] { importFares(); });

  // Columns 2 to 4 are fare, distance and minutes, counted from zero in the order of
  // fareColumns().
  for (int c = 2; c <= 4; ++c) SetColumnAlignment(grid_->view(), c, Qt::AlignRight | Qt::AlignVCenter);
  FormLayout* layout = FormLayout::install(this, "HBCostAuto", 100, 12, Border::Sizeable);
  layout->addGrid(grid_->view());
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this, layout](const QPoint& at) {
    QMenu menu(this);
    QAction* reset = menu.addAction(QStringLiteral(
        "이 버튼을 누르고 나서 프로그램을 다시 실행하면 사용자가 설정한 값이 무시되고 초기 설정값으로 되돌아갑니다."));
    // Closing the menu without a choice returns null, which never equals the entry, so the layout
    // is reset only on a real selection.
    if (menu.exec(grid_->view()->viewport()->mapToGlobal(at)) == reset) layout->resetGrids();
  });
  keys_->watch();
}

TFormHBCostAuto::~TFormHBCostAuto() {
  // After a normal close the table is already closed; this covers a window destroyed without one.
  if (fares_.isOpen()) fares_.close();
}

void TFormHBCostAuto::open() {
  folder_ = GetDataPath();
  OpenHBRouteFareTable(folder_, fares_, false, false, "KWA.DBF");
  fares_.setIndexOrder(0);
  fares_.first();
  // Record order was only the starting point: the sort box may still be checked from an earlier
  // showing, and applySort() brings the table in line with it.
  applySort();
  // Sets the buttons according to the user's rights in this folder. The ledger's caption below
  // reads the enabled state of the delete-all button, so it has to come after this.
  keys_->update(true, folder_);
  // The ledger's button names the key that prints it: F7, where F7 does not empty the table (F8 is the
  // spreadsheet export's).
  keys_->button("ButtonLedger")->setText(keys_->button("ButtonDeleteAll")->isEnabled()
                                             ? QStringLiteral("관리대장")
                                             : QStringLiteral("관리대장[F7]"));
}

void TFormHBCostAuto::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous event comes from the window system, for example when a minimised window is
  // restored, and needs no opening. After a close the table is shut, so showing the window again
  // opens it afresh.
  if (event->spontaneous() || fares_.isOpen()) return;
  open();
  grid_->view()->setFocus();
}

void TFormHBCostAuto::closeEvent(QCloseEvent* event) {
  if (fares_.isOpen()) fares_.close();
  // Reloaded after the table is closed, so that the model does not go on showing rows of a table
  // it can no longer read.
  grid_->model()->reload();
  event->accept();
}

void TFormHBCostAuto::showCounter() {
  if (!fares_.isOpen()) return;
  // Sorted, the row's place in the order; in record order, its record number.
  const std::uint32_t at = fares_.recNo() == 0 ? 0 : sort_->isChecked() ? fares_.position() : fares_.recNo();
  grid_->counter()->setText(qs(TrimBlanks(FormatNumberMask(std::to_string(at), "9,999,999")) + " / " +
                               std::to_string(grid_->model()->rowCount() - (grid_->model()->hasPendingRow() ? 1 : 0))));
}

void TFormHBCostAuto::applySort() {
  if (!fares_.isOpen()) return;
  // The record number is remembered across the change of order, so the same route stays current
  // although its place in the grid may differ. Zero means there was no current record to return
  // to.
  const std::uint32_t here = fares_.recNo();
  fares_.setIndexOrder(sort_->isChecked() ? 1 : 0);
  if (here != 0) fares_.go(here);
  grid_->reload();
  showCounter();
}

void TFormHBCostAuto::deleteRoute() {
  // Record number 0 means no route is current, as in an empty table; then not even the question is
  // asked.
  if (!fares_.isOpen() || fares_.recNo() == 0) return;
  if (!AskYesNo(dispatch::DeleteRouteQuestion(fares_))) return;
  fares_.remove();
  fares_.commit();
  grid_->reload();
  showCounter();
}

// The common end of both mass deletions. The wait cursor goes first, so that it is not still
// showing over the message; the grid is then reloaded and the chosen order set again, whether the
// deletion was done or stopped.
void TFormHBCostAuto::afterExclusive(bool done, const std::string& stopped) {
  QApplication::restoreOverrideCursor();
  grid_->model()->reload();
  applySort();
  if (!done) ShowMessageBox(stopped);
}

void TFormHBCostAuto::deleteGenerated() {
  if (!fares_.isOpen() || !AskYesNo(dispatch::kDeleteGeneratedQuestion)) return;
  // Override cursors stack in Qt, so each one set must be taken off once; afterExclusive() does
  // that for this method and for deleteAll().
  QApplication::setOverrideCursor(Qt::WaitCursor);
  grid_->model()->reload();
  // True limits the deletion to generated routes, while deleteAll() passes false. The callback
  // handles waiting events during the work, so the window goes on repainting.
  const bool done = dispatch::DeleteRoutesExclusively(fares_, true, [] { QApplication::processEvents(); });
  afterExclusive(done, dispatch::DeleteGeneratedStopped());
}

void TFormHBCostAuto::deleteAll() {
  // The open test stands first, so a closed table ends the method before the question appears.
  if (!fares_.isOpen() || !AskYesNo(dispatch::kDeleteAllQuestion)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  grid_->model()->reload();
  const bool done = dispatch::DeleteRoutesExclusively(fares_, false);
  afterExclusive(done, dispatch::DeleteAllStopped());
}

void TFormHBCostAuto::generateRoutes() {
  if (!fares_.isOpen()) return;
  TFormKWCostAutoMake dialog(this);
  // A cancelled dialog leaves the table and the grid as they are.
  if (dialog.exec() != QDialog::Accepted) return;
  // The dialog's own data set added the routes: this one reads the table afresh.
  fares_.refresh();
  grid_->model()->reload();
  applySort();
}

void TFormHBCostAuto::exportFares() {
  sheet::TableExport request;
  request.table = &fares_;
  request.columns = dispatch::RouteFareExportColumns();
  request.settingsKey = std::string(dispatch::kRouteFareExportKey);
  sheet::ExportTable(request);
  grid_->reload();
}

void TFormHBCostAuto::importFares() {
  // The import works on the window's own table, so a reload of the grid is enough to show its
  // result.
  dispatch::THBAimport(fares_);
  grid_->reload();
}

void TFormHBCostAuto::printLedger() {
  if (!fares_.isOpen()) return;
  TFormKWScope03 range(fares_, this);
  if (range.exec() != QDialog::Accepted) return;
  // Taken before the filter is set, because setting it and moving to the first match leave the
  // route the user was on.
  const std::uint32_t here = fares_.recNo();
  fares_.setFilter(dispatch::LedgerFilter(range.range()));
  fares_.first();
  TKWPrt06 ledger;
  // The ledger reads the window's own table and so sees only the routes that pass the filter.
  ledger.Fares = &fares_;
  try {
    ledger.Run(dispatch::LedgerTitle(range.range()));
  } catch (...) {
    // If printing fails, the filter must still go, or the window would keep showing only the
    // chosen range. The exception is then passed on to the caller.
    fares_.clearFilter();
    grid_->reload();
    throw;
  }
  // The filter is lifted before the return to the earlier route, since that route may lie outside
  // the printed range.
  fares_.clearFilter();
  if (here != 0) fares_.go(here);
  grid_->reload();
}

void TFormHBCostAuto::showLookup() {
  // Created on first use and kept, so later calls bring the same window forward.
  if (!lookup_) lookup_ = new TFormKWCostScanAuto(this);
  ShowForward(lookup_);
}

bool TFormHBCostAuto::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
    auto* e = static_cast<QKeyEvent*>(event);
    QTableView* view = grid_->view();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      const QModelIndex at = view->currentIndex();
      // Without a current cell there is nothing to edit or move from, so the key is left to the
      // grid.
      if (!at.isValid()) return false;
      // Enter in a cell being typed reaches the grid from the cell's editor, whichever column's delegate
      // made it; the editor stores the cell and closes once this key is done, and the grid moves on after
      // it: down one row, or to the next cell to the right.
      if (cellBeingTyped()) {
        // A zero timer fires only after the current key event has been dealt with, which gives the
        // editor time to store its text and close. Moving at once would leave the cell while it is
        // still being edited.
        QTimer::singleShot(0, this, [this] { moveAfterEnter(); });
        return true;
      }
      // Enter outside a cell being typed: down one row, or into the cell.
      if (enterDown_->isChecked())
        grid_->goToRow(at.row() + 1);
      else
        view->edit(at);
      return true;
    }
    // Down on the last row opens a new route to type into; it is stored only once something is typed in it.
    if (e->key() == Qt::Key_Down && view->currentIndex().row() == grid_->model()->rowCount() - 1) {
      // With a new row already waiting, or without the right to add, nothing is added, but the key
      // is still consumed below.
      if (!grid_->model()->hasPendingRow() && CanAdd(folder_)) {
        const int row = grid_->model()->addPendingRow();
        // This fires the handler set in the constructor. It keeps the new row because the current
        // row now equals the pending one; moving to any other row drops it.
        view->setCurrentIndex(grid_->model()->index(row, 0));
        view->scrollTo(view->currentIndex());
        showCounter();
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool TFormHBCostAuto::cellBeingTyped() const {
  // An open cell editor is a line edit inside the viewport. One that has been closed but not yet
  // destroyed is hidden and does not count.
  for (const QWidget* editor : grid_->view()->viewport()->findChildren<QLineEdit*>())
    if (editor->isVisible()) return true;
  return false;
}

void TFormHBCostAuto::moveAfterEnter() {
  QTableView* view = grid_->view();
  const QModelIndex at = view->currentIndex();
  // Time has passed since the key was pressed, so both conditions are checked again. If the editor
  // is still open, the grid stays where it is.
  if (!at.isValid() || cellBeingTyped()) return;
  if (enterDown_->isChecked())
    grid_->goToRow(at.row() + 1);
  else if (at.column() + 1 < grid_->model()->columnCount())
    view->setCurrentIndex(at.sibling(at.row(), at.column() + 1));
}

// ---- the ledger range -----------------------------------------------------------------------------------

TFormKWScope03::TFormKWScope03(xb::Table& fares, QWidget* parent) : QDialog(parent), fares_(fares) {
  setObjectName(QStringLiteral("FormKWScope03"));
  setWindowTitle(QStringLiteral(" 범위설정(자동)"));
  auto* group = new QGroupBox(QStringLiteral("출발지 범위지정"), this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("지정된 범위내의 출발지에 한하여 인쇄합니다."), group), 0, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("전체범위를 클릭하면 자동으로 모든 범위내에"), group), 1, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("출발지로 지정됩니다."), group), 2, 0, 1, 3);
  from_ = new TxEdit(group);
  from_->setObjectName(QStringLiteral("EditFrom"));
  from_->setMaxLength(20);
  to_ = new TxEdit(group);
  to_->setObjectName(QStringLiteral("EditTo"));
  to_->setMaxLength(20);
  grid->addWidget(new QLabel(QStringLiteral("부터"), group), 3, 0);
  grid->addWidget(from_, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("까지"), group), 4, 0);
  grid->addWidget(to_, 4, 1);
  auto* whole = new QPushButton(QStringLiteral("전체범위"), group);
  whole->setObjectName(QStringLiteral("ButtonWhole"));
  // Buttons in a QDialog are auto-default, so Enter in a text box would press one of them. It is
  // turned off for all three, which leaves confirming to F12 or a click.
  whole->setAutoDefault(false);
  connect(whole, &QPushButton::clicked, this, [this] { wholeRange(); });
  grid->addWidget(whole, 3, 2, 2, 1);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("설정[F12]"), this);
  ok->setObjectName(QStringLiteral("ButtonOK"));
  ok->setShortcut(Qt::Key_F12);
  ok->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  auto* root = new QVBoxLayout(this);
  root->addWidget(group);
  root->addLayout(row);
  FormLayout::install(this, "KWScope03", 290, 360);
}

// Only fills the two boxes; the limits can still be edited and count once the dialog is confirmed.
void TFormKWScope03::wholeRange() {
  const dispatch::OriginRange r = dispatch::WholeOriginRange(fares_);
  from_->setText(qs(r.from));
  to_->setText(qs(r.to));
}

void TFormKWScope03::confirm() {
  // Stored before accept() ends the dialog, because the caller reads the range as soon as exec()
  // returns Accepted.
  range_ = dispatch::SettledRange(from_->text().toStdString(), to_->text().toStdString());
  accept();
}

TFormKWCostScanAuto* TFormHBCostAuto::lookup() const { return lookup_; }
