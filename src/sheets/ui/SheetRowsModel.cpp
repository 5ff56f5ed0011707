// The spreadsheet windows' grid model: see SheetRowsModel.h.
#include "sheets/ui/SheetRowsModel.h"

#include <algorithm>

#include "sheets/sheetexport.h"

// Holds a rectangular grid over rows of uneven length. setRows() swaps the whole content inside a
// model reset and takes the widest row as the column count: rows of 3, 5 and 2 cells give 5
// columns. data() fills the gaps of shorter rows with empty texts.
void SheetRowsModel::setRows(std::vector<Row> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  columns_ = 0;
  for (const Row& r : rows_) columns_ = std::max(columns_, static_cast<int>(r.size()));
  endResetModel();
}

int SheetRowsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells have no children in a flat table.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SheetRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant SheetRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  const Row& r = rows_[static_cast<std::size_t>(index.row())];
  const auto c = static_cast<std::size_t>(index.column());
  return c < r.size() ? QString::fromStdString(r[c]) : QString();
}

QVariant SheetRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return QString::fromStdString(sheet::columnName(section));
  return section + 1;
}
