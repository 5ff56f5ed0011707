// Reading an xb::Table in blocks of rows for a grid, restoring the data set's cursor after each read: see
// TableModel.h.
#include "base/ui/TableModel.h"

#include <QTableView>

#include "base/MessageBox.h"
#include "base/rowsave.h"
#include "base/textnumber.h"
#include "base/textwidth.h"
#include "base/ui/FormLayout.h"
#include "xbase/Table.h"

#include <cstdlib>

namespace {

constexpr std::size_t kMaxCachedBlocks = 64;

// A typed cell into its field: a number field takes the typed digits, any other the text.
void writeTyped(xb::Table& table, int field, const std::string& typed) {
  if (table.field(field).type == 'N')
    table.setInt(field, StrToIntSafe(typed));
  else
    table.setString(field, typed);
}

QString Text(const xb::Table& table, const TableModel::Column& column, int field) {
  return QString::fromStdString(column.text ? column.text(table, field) : table.getString(field));
}

}  // namespace

TableModel::TableModel(xb::Table& table, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns)) {
  for (const Column& c : columns_) backgrounds_.push_back(c.background);
  reload();
}

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_ + (pending_ ? 1 : 0); }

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
  if (role != Qt::DisplayRole && role != Qt::ForegroundRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
    return {};
  const Row* row = rowAt(index.row());
  if (!row) return {};
  if (role == Qt::TextAlignmentRole)
    return numberCell(column, row->texts[column]) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
  if (role == Qt::DisplayRole) return row->texts[column];
  if (role == Qt::EditRole) return row->texts[column].trimmed();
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
  if (role == Qt::TextAlignmentRole && numberColumn(section)) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

// Numbers stand right-aligned: a numeric field as stored, and a number a column words itself (an amount
// with separators) whether its field is numeric or text. A column that words a number as something else
// (a code's name) keeps the left.
bool TableModel::numberColumn(int column) const {
  const std::size_t c = static_cast<std::size_t>(column);
  if (c >= fieldIndexes_.size() || fieldIndexes_[c] < 0 || !table_.isOpen()) return false;
  const char type = table_.field(fieldIndexes_[c]).type;
  return type == 'N' || type == 'F' || type == 'I';
}

bool TableModel::numberCell(int column, const QString& text) const {
  const QString t = text.trimmed();
  if (t.isEmpty()) return numberColumn(column);
  const bool worded = static_cast<std::size_t>(column) < columns_.size() && columns_[column].text;
  if (!worded && numberColumn(column)) return true;
  int digits = 0;
  bool separated = false;
  for (int i = 0; i < t.size(); ++i) {
    const QChar ch = t[i];
    if (ch.isDigit()) ++digits;
    else if (ch == u',') separated = true;
    else if (!(ch == u'.' || (i == 0 && ch == u'-'))) return false;
  }
  return digits > 0 && (numberColumn(column) || separated);
}

void TableModel::readFieldIndexes() {
  fieldIndexes_.clear();
  if (!table_.isOpen()) return;
  for (const Column& c : columns_) fieldIndexes_.push_back(table_.fieldIndex(c.field));
}

int TableModel::freshRowCount() const { return table_.isOpen() ? static_cast<int>(table_.count()) : 0; }

void TableModel::reload() {
  beginResetModel();
  blocks_.clear();
  readFieldIndexes();
  rows_ = freshRowCount();
  pending_ = false;
  filledPending_ = 0;
  endResetModel();
}

void TableModel::refresh() {
  const int fresh = freshRowCount();
  // Where each row a view holds on to stands now: found by its record when its block was read, else
  // kept at its number while the rows reach that far.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  bool inPlace = fresh == rows_;
  // The new row behind the data set's rows stays behind them, or, once typed into, goes where its record is.
  const int formerPending = pending_ || filledPending_ != 0 ? rows_ : -1;
  for (const QModelIndex& i : before) {
    int row;
    if (i.row() == formerPending) {
      row = filledPending_ != 0 ? positionOf(filledPending_) : fresh;
    } else {
      const std::uint32_t recno = knownRecnoAt(i.row());
      row = recno != 0 ? positionOf(recno) : i.row();
      if (row >= fresh) row = -1;
    }
    after.push_back(row < 0 ? QModelIndex() : createIndex(row, i.column()));
    inPlace = inPlace && row == i.row();
  }
  filledPending_ = 0;
  if (inPlace) {
    blocks_.clear();
    readFieldIndexes();
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    return;
  }
  emit layoutAboutToBeChanged();
  blocks_.clear();
  readFieldIndexes();
  rows_ = fresh;
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

std::uint32_t TableModel::knownRecnoAt(int row) const {
  auto it = blocks_.find(row / kBlock);
  if (it == blocks_.end() || row % kBlock >= static_cast<int>(it->second.size())) return 0;
  return it->second[row % kBlock].recno;
}

int TableModel::positionOf(std::uint32_t recno) const {
  if (!table_.isOpen() || recno == 0 || table_.state() != xb::Table::State::Browse) return -1;
  const xb::Table::Bookmark mark = table_.bookmark();
  int row = -1;
  if (table_.go(recno)) {
    row = static_cast<int>(table_.position()) - 1;
  }
  table_.gotoBookmark(mark);
  return row;
}

void TableModel::setEditable(CellCheck check) {
  editable_ = true;
  check_ = std::move(check);
  // Rows read so far kept no stored values to type over.
  blocks_.clear();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (editable_ && index.isValid()) f |= Qt::ItemIsEditable;
  return f;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (pending_ && index.isValid() && index.row() == rows_ && role == Qt::EditRole && editable_)
    return storePendingRow(index, value);
  if (!editable_ || role != Qt::EditRole || !index.isValid() || index.row() >= rows_) return false;
  const std::size_t column = static_cast<std::size_t>(index.column());
  if (column >= fieldIndexes_.size() || fieldIndexes_[column] < 0) return false;
  const std::string typed = value.toString().toStdString();
  if (check_) {
    if (const std::optional<std::string> refused = check_(columns_[column].field, typed)) {
      ShowMessageBox(*refused);
      return false;
    }
  }
  // The cell is written over the row as stored now by the save rule: a row another workstation removed is
  // refused naming it, and a cell it changed since the grid showed it is asked about (again when it changes once
  // more while the question is open) before this operator's text replaces it.
  const Row* shownRow = rowAt(index.row());
  if (!shownRow || column >= shownRow->read.size()) return false;
  const std::string readValue = shownRow->read[column];
  const std::uint32_t recno = shownRow->recno;
  // The grid is read again once the cell's editor has closed: rows dropped under an editor still closing would
  // leave the view editing nothing, deaf to the next key.
  auto refreshLater = [this] { QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection); };
  auto gone = [&](const std::string& message) {
    ShowMessageBox(message);
    refreshLater();
    return false;
  };
  if (!table_.go(recno)) {
    // Hidden now: removed. Its bytes are still there to name it.
    std::string name;
    if (rowName_) {
      const bool hidden = !table_.showDeleted();
      table_.setShowDeleted(true);
      if (table_.go(recno)) name = rowName_(table_);
      if (hidden) table_.setShowDeleted(false);
    }
    return gone(RowGoneMessage(rowWhat_, name));
  }
  const int field = fieldIndexes_[column];
  const std::string name = rowName_ ? rowName_(table_) : std::string();
  // The grid read one field of the row: the others count as read as they are stored, so only the cell's field
  // can be this operator's change.
  RowAsRead asRead = RowAsRead::of(table_);
  if (static_cast<std::size_t>(field) >= asRead.values.size()) return false;
  asRead.values[static_cast<std::size_t>(field)] = readValue;
  try {
    const RowSaveOutcome out = MergeOverStored(table_, asRead, cellSaveRule(), name,
                                               [&](xb::Table& t) { writeTyped(t, field, typed); });
    if (out.written.empty()) {
      table_.cancel();
      if (!out.clashes.empty() && !out.keptMine) {
        refreshLater();
        return false;
      }
    } else {
      table_.post();
    }
  } catch (const RowGoneError& e) {
    if (table_.state() == xb::Table::State::Edit) table_.cancel();
    return gone(e.what());
  } catch (...) {
    if (table_.state() == xb::Table::State::Edit) table_.cancel();
    throw;
  }
  table_.commit();
  // A changed key may move the row in the order: the grid follows it.
  refresh();
  return true;
}

RowSaveRule TableModel::cellSaveRule() const {
  RowSaveRule rule;
  rule.what = rowWhat_;
  for (const Column& c : columns_) rule.captions.emplace_back(c.field, c.heading.trimmed().toStdString());
  return rule;
}

int TableModel::appendRow() {
  table_.append();
  table_.post();
  table_.commit();
  const std::uint32_t recno = table_.recNo();
  refresh();
  return rowOf(recno);
}

int TableModel::addPendingRow() {
  if (!pending_) {
    beginInsertRows({}, rows_, rows_);
    pending_ = true;
    endInsertRows();
  }
  return rows_;
}

void TableModel::dropPendingRow() {
  if (!pending_) return;
  beginRemoveRows({}, rows_, rows_);
  pending_ = false;
  endRemoveRows();
}

bool TableModel::storePendingRow(const QModelIndex& index, const QVariant& value) {
  const std::size_t column = static_cast<std::size_t>(index.column());
  if (column >= fieldIndexes_.size() || fieldIndexes_[column] < 0 || !table_.isOpen()) return false;
  const std::string typed = value.toString().toStdString();
  // Nothing typed leaves the new row unstored.
  if (TrimBlanks(typed).empty()) return false;
  if (check_) {
    if (const std::optional<std::string> refused = check_(columns_[column].field, typed)) {
      ShowMessageBox(*refused);
      return false;
    }
  }
  const int field = fieldIndexes_[column];
  table_.append();
  try {
    writeTyped(table_, field, typed);
    table_.post();
  } catch (...) {
    table_.cancel();
    throw;
  }
  table_.commit();
  pending_ = false;
  filledPending_ = table_.recNo();
  refresh();
  return true;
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
    for (std::size_t c = 0; c < fieldIndexes_.size(); ++c) {
      const int f = fieldIndexes_[c];
      row.texts.push_back(f >= 0 ? Text(table_, columns_[c], f) : QString());
      // Only a grid that takes typed cells needs what each was typed over.
      if (editable_)
        row.read.push_back(f < 0 ? std::string() : table_.field(f).type == 'M' ? table_.getMemo(f) : std::string(table_.getRaw(f)));
    }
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

int TableModel::rowOf(std::uint32_t recno) const {
  if (recno == 0) return -1;
  // A row already read answers without moving the data set.
  for (const auto& [block, rows] : blocks_)
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (rows[r].recno == recno) return block * kBlock + static_cast<int>(r);
  const int row = positionOf(recno);
  return row < rows_ ? row : -1;
}

bool TableModel::goToRow(int row) {
  const std::uint32_t recno = recnoAt(row);
  return recno != 0 && table_.go(recno);
}

int TableModel::currentRow() const {
  if (!table_.isOpen() || table_.recNo() == 0) return -1;
  return static_cast<int>(table_.position()) - 1;
}

void TableModel::setHeading(int column, const QString& heading) {
  if (column < 0 || column >= columnCount()) return;
  columns_[static_cast<std::size_t>(column)].heading = heading;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void TableModel::paintOrderColumn() {
  const std::string tag = table_.isOpen() ? table_.indexOrderName() : std::string();
  // Only the first column of the tag's field: a later one shows something looked up by that field (a
  // company's name by its number), which is not the order.
  bool painted = false;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const bool sorted = !painted && !tag.empty() && columns_[c].field.size() == tag.size() &&
                        std::equal(tag.begin(), tag.end(), columns_[c].field.begin(),
                                   [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) ==
                                                               std::toupper(static_cast<unsigned char>(b)); });
    painted = painted || sorted;
    const QColor own = columns_[c].background;
    backgrounds_[c] = sorted ? QColor(255, 255, 0) : own.isValid() ? own : QColor(Qt::white);
  }
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), {Qt::BackgroundRole});
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

std::uint32_t CurrentRecno(const QTableView* view, const TableModel* model) {
  const QModelIndex at = view->currentIndex();
  return at.isValid() ? model->recnoAt(at.row()) : 0;
}

void ShowRecno(QTableView* view, TableModel* model, std::uint32_t recno, int column) {
  const int row = model->rowOf(recno);
  if (row < 0) return;
  view->setCurrentIndex(model->index(row, column));
  view->scrollTo(view->currentIndex());
  model->goToRow(row);
}
