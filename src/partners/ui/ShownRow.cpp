// The side registers' shown row: see ShownRow.h.
#include "partners/ui/ShownRow.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

#include "base/MessageBox.h"
#include "base/ui/RegisterGrid.h"
#include "xbase/Table.h"

ShownRow::ShownRow(RegisterGrid* grid, xb::Table& table, const RowAsRead& asRead, Setup setup)
    : QObject(grid), grid_(grid), table_(table), asRead_(asRead), setup_(std::move(setup)) {
  connect(grid_->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) lastRow_ = current.row();
          });
  grid_->onReread([this] { follow(); });
}

void ShownRow::follow() {
  if (!table_.isOpen() || !setup_.browsing()) return;
  TableModel* model = grid_->model();
  const std::uint32_t current = CurrentRecno(grid_->view(), model);
  if (current != 0) {
    model->goToRow(model->rowOf(current));
  } else if (model->rowCount() > 0) {
    // The row shown went: the one now in its place (or the last), as the grid makes current.
    grid_->goToRow(std::min(lastRow_, model->rowCount() - 1));
  } else {
    table_.first();  // no row left: the data set stands on none
  }
  setup_.show();
}

bool ShownRow::changeable() {
  if (!table_.isOpen()) return false;
  table_.refresh();
  if (asRead_.empty()) {
    // A panel that showed nothing reads the current row first, if the grid holds one now.
    follow();
    return !asRead_.empty() && table_.recNo() == asRead_.recno;
  }
  const std::uint32_t shown = asRead_.recno;
  if (table_.go(shown) && !table_.isDeleted() && grid_->model()->rowOf(shown) >= 0) return true;
  ShowMessageBox(RowGoneMessage(setup_.what, setup_.name(table_, asRead_)));
  grid_->reread();  // and the panel follows
  return false;
}
