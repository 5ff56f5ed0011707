// The board grid's model: see BoardModel.h.
#include "dispatch/ui/BoardModel.h"

#include "base/ui/WindowsColor.h"
#include "dispatch/BoardLogic.h"
#include "xbase/Table.h"

namespace {

// Turns the board's column list into grid columns, each with its field, its UTF-8 heading, one
// shared cell-text function and a background colour. A field without a tint gets a default QColor,
// which is invalid and so stands for no background.
QColor tintOf(const char* field) {
  switch (dispatch::BoardCellTint(field)) {
    case dispatch::CellTint::Yellow: return QColor(Qt::yellow);
    case dispatch::CellTint::DepartureDate: return fromWindowsColor(dispatch::kDepartureDateColor);
    case dispatch::CellTint::None: break;
  }
  return {};
}

std::vector<TableModel::Column> boardColumns() {
  std::vector<TableModel::Column> columns;
  for (const auto& c : dispatch::BoardColumns())
    columns.emplace_back(c.field, QString::fromUtf8(c.label), &dispatch::BoardCellText, tintOf(c.field));
  return columns;
}

}  // namespace

BoardModel::BoardModel(xb::Table& board, QObject* parent) : TableModel(board, boardColumns(), parent) {}
