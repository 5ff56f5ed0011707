// Reading an xb::Table in blocks of rows for a grid, restoring the data set's cursor after each read.
#include "base/ui/TableModel.h"

#include "base/ui/FormLayout.h"
#include "xbase/Table.h"

#include <cstdlib>

namespace {

constexpr std::size_t kMaxCachedBlocks = 64;

QString Text(const xb::Table& table, int field) {
  return QString::fromStdString(table.getString(field));
}

}  // namespace

TableModel::TableModel(xb::Table& table, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns)) {
  backgrounds_.assign(columns_.size(), QColor());
  reload();
}

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  const int column = index.column();
  if (role == Qt::BackgroundRole) {
    const QColor& c = backgrounds_[column];
    return c.isValid() ? QVariant(c) : QVariant();
  }
  if (role != Qt::DisplayRole && role != Qt::ForegroundRole) return {};
  const Row* row = rowAt(index.row());
  if (!row) return {};
  if (role == Qt::DisplayRole) return row->texts[column];
  if (!cellColour_) return {};
  const QColor c = cellColour_(column, row->texts);
  return c.isValid() ? QVariant(c) : QVariant();
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (role == Qt::DisplayRole) return columns_[section].heading;
  if (role == kFieldNameRole) return QString::fromStdString(columns_[section].field);
  return {};
}

void TableModel::reload() {
  beginResetModel();
  blocks_.clear();
  fieldIndexes_.clear();
  rows_ = 0;
  if (table_.isOpen()) {
    for (const Column& c : columns_) fieldIndexes_.push_back(table_.fieldIndex(c.field));
    rows_ = static_cast<int>(table_.count());
  }
  endResetModel();
}

void TableModel::rowChanged(int row) {
  if (row < 0 || row >= rows_) return;
  blocks_.erase(row / kBlock);
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

const TableModel::Row* TableModel::rowAt(int row) const {
  const int block = row / kBlock;
  auto it = blocks_.find(block);
  if (it == blocks_.end()) {
    loadBlock(block);
    it = blocks_.find(block);
    if (it == blocks_.end()) return nullptr;
  }
  const int offset = row % kBlock;
  if (offset >= static_cast<int>(it->second.size())) return nullptr;
  return &it->second[offset];
}

void TableModel::loadBlock(int block) const {
  // A row being edited or appended must not lose its changes to a read of the grid.
  if (!table_.isOpen() || table_.state() != xb::Table::State::Browse) return;
  const int firstRow = block * kBlock;
  if (firstRow >= rows_) return;
  if (blocks_.size() >= kMaxCachedBlocks) blocks_.clear();

  const xb::Table::Bookmark mark = table_.bookmark();

  // Start from the nearest row whose record is known: the first, the last, or a block already read.
  int from = 0;
  std::uint32_t fromRecno = 0;
  if (rows_ - 1 - firstRow < firstRow) from = rows_ - 1;
  for (const auto& [b, rows] : blocks_) {
    if (rows.empty()) continue;
    if (std::abs(b * kBlock - firstRow) < std::abs(from - firstRow)) {
      from = b * kBlock;
      fromRecno = rows.front().recno;
    }
  }
  bool onRow;
  if (fromRecno != 0) {
    onRow = table_.go(fromRecno);
  } else {
    if (from == 0)
      table_.first();
    else
      table_.last();
    onRow = table_.recNo() != 0;
  }
  // next() and prior() stay on the row at either end, so a walk that does not move has run out.
  auto step = [this](bool forward) {
    const std::uint32_t before = table_.recNo();
    if (forward)
      table_.next();
    else
      table_.prior();
    return table_.recNo() != before;
  };
  for (int r = from; onRow && r < firstRow; ++r) onRow = step(true);
  for (int r = from; onRow && r > firstRow; --r) onRow = step(false);

  std::vector<Row> rows;
  for (int r = firstRow; onRow && r < firstRow + kBlock && r < rows_; ++r) {
    Row row;
    row.recno = table_.recNo();
    for (int f : fieldIndexes_) row.texts.push_back(f >= 0 ? Text(table_, f) : QString());
    rows.push_back(std::move(row));
    onRow = step(true);
  }
  blocks_[block] = std::move(rows);
  table_.gotoBookmark(mark);
}

std::uint32_t TableModel::recnoAt(int row) const {
  if (row < 0 || row >= rows_) return 0;
  const Row* r = rowAt(row);
  return r ? r->recno : 0;
}

bool TableModel::goToRow(int row) {
  const std::uint32_t recno = recnoAt(row);
  return recno != 0 && table_.go(recno);
}

int TableModel::currentRow() const {
  if (!table_.isOpen() || table_.recNo() == 0) return -1;
  return static_cast<int>(table_.position()) - 1;
}

void TableModel::paintOrderColumn() {
  const std::string tag = table_.isOpen() ? table_.indexOrderName() : std::string();
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const bool sorted = !tag.empty() && columns_[c].field.size() == tag.size() &&
                        std::equal(tag.begin(), tag.end(), columns_[c].field.begin(),
                                   [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) ==
                                                               std::toupper(static_cast<unsigned char>(b)); });
    backgrounds_[c] = sorted ? QColor(255, 255, 0) : QColor(Qt::white);
  }
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), {Qt::BackgroundRole});
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}
