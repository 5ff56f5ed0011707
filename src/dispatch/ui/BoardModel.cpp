// The board grid's model: see BoardModel.h.
#include "dispatch/ui/BoardModel.h"

#include <QColor>

#include "base/ui/FormLayout.h"
#include "base/ui/WindowsColor.h"
#include "xbase/Table.h"

namespace {

// Rows read at most before the text cache starts afresh; the grid shows a few dozen at a time.
constexpr std::size_t kMaxCachedRows = 512;

}  // namespace

BoardModel::BoardModel(xb::Table& board, QObject* parent) : QAbstractTableModel(parent), board_(board) {}

int BoardModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(recnos_.size());
}

int BoardModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(dispatch::BoardColumns().size());
}

QVariant BoardModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const auto& columns = dispatch::BoardColumns();
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size()))
    return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::DisplayRole) return QString::fromUtf8(columns[section].label);
  if (role == kFieldNameRole) return QString::fromLatin1(columns[section].field);
  return {};
}

QVariant BoardModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int column = index.column();
  if (role == Qt::BackgroundRole) {
    switch (dispatch::BoardCellTint(dispatch::BoardColumns()[column].field)) {
      case dispatch::CellTint::Yellow: return QColor(Qt::yellow);
      case dispatch::CellTint::DepartureDate: return fromWindowsColor(dispatch::kDepartureDateColor);
      case dispatch::CellTint::None: return {};
    }
  }
  if (role != Qt::DisplayRole) return {};
  const auto& texts = rowTexts(index.row());
  return column < static_cast<int>(texts.size()) ? texts[column] : QString();
}

const std::vector<QString>& BoardModel::rowTexts(int row) const {
  auto it = texts_.find(row);
  if (it != texts_.end()) return it->second;
  if (texts_.size() >= kMaxCachedRows) texts_.clear();
  std::vector<QString> texts;
  // A row being edited must not lose its changes to a read of the grid; the board only edits inside its
  // own handlers, so this guards against reading in the middle of one.
  if (board_.isOpen() && board_.state() == xb::Table::State::Browse && board_.go(recnos_[row])) {
    for (int f : fieldIndexes_)
      texts.push_back(f >= 0 ? QString::fromStdString(dispatch::BoardCellText(board_, f)) : QString());
  }
  return texts_.emplace(row, std::move(texts)).first->second;
}

void BoardModel::reRead() {
  std::vector<std::uint32_t> fresh;
  if (board_.isOpen()) {
    if (fieldIndexes_.empty()) {
      for (const auto& c : dispatch::BoardColumns()) {
        const int f = board_.fieldIndex(c.field);
        fieldIndexes_.push_back(f);
        widths_.push_back(f >= 0 ? dispatch::BoardFieldDisplayWidth(board_.field(f)) : 0);
      }
    }
    fresh.reserve(recnos_.size() + 16);
    for (board_.first(); !board_.eof() && board_.recNo() != 0; board_.next()) fresh.push_back(board_.recNo());
  }
  if (fresh == recnos_) {
    texts_.clear();
    if (!recnos_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    return;
  }
  emit layoutAboutToBeChanged();
  std::unordered_map<std::uint32_t, int> fresher;
  fresher.reserve(fresh.size());
  for (int r = 0; r < static_cast<int>(fresh.size()); ++r) fresher.emplace(fresh[r], r);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) {
    auto it = fresher.find(recnoAt(i.row()));
    after.push_back(it == fresher.end() ? QModelIndex() : createIndex(it->second, i.column()));
  }
  recnos_ = std::move(fresh);
  rowOfRecno_ = std::move(fresher);
  texts_.clear();
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

std::uint32_t BoardModel::recnoAt(int row) const {
  return row >= 0 && row < static_cast<int>(recnos_.size()) ? recnos_[row] : 0;
}

int BoardModel::rowOf(std::uint32_t recno) const {
  auto it = rowOfRecno_.find(recno);
  return it == rowOfRecno_.end() ? -1 : it->second;
}

int BoardModel::columnWidth(int column) const {
  return column >= 0 && column < static_cast<int>(widths_.size()) ? widths_[column] : 0;
}
