// The call-log grid's model: see CallLogModel.h.
#include "callerid/ui/CallLogModel.h"

#include <QColor>
#include <string>

#include "base/textwidth.h"

namespace {

// Feeds the call-log grid from rows held in memory, each paired with a flag that colours its line
// cell lime. A view asks data() and headerData() for texts and colours, while setRows, appendRow
// and updateRow change the rows and tell the views. rowOfPosition leads from a table position back
// to a grid row, for instance to find the row to update. The column numbers in text() and data()
// must follow the order of the headings.
const char* const kHeadings[CallLogModel::kColumns] = {"순번",     "수신일시", "전화번호", "회선", "고객명",
                                                       "고객주소", "고객번호", "cid일련번호", "수신번호", "C",
                                                       "B",        "S",        "메모",     "위치"};
const QColor kBand(0xEB, 0xEB, 0xEB);  // 15461355
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kLime(0x00, 0xFF, 0x00);

std::string rowNumber(int row) {
  const std::string n = std::to_string(row + 1);
  return PadLeft(n.size() > 4 ? n.substr(0, 4) : n, 4);
}

}  // namespace

int CallLogModel::rowCount(const QModelIndex& parent) const {
  // A valid parent means a cell is being asked for children; a flat table has none and must answer
  // 0.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CallLogModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QString CallLogModel::text(int row, int column) const {
  const callerid::CallLogRow& c = call(row);
  std::string t;
  switch (column) {
    case 0: t = rowNumber(row); break;
    case 1: t = c.dateTime(); break;
    case 2: t = c.tele; break;
    case 3: t = c.line; break;
    case 4: t = c.name; break;
    case 5: t = c.addr; break;
    case 6: t = c.seri; break;
    case 7: t = c.snum; break;
    case 8: t = c.data; break;
    case 9: t = c.mode; break;
    case 10: t = c.buff; break;
    case 11: t = c.stat; break;
    case 12: t = c.memo; break;
    // Position 0 stands for no table position and shows blank; rowOfPosition does not search for
    // it either.
    case 13: t = c.position ? std::to_string(c.position) : std::string(); break;
    default: break;
  }
  return QString::fromStdString(t);
}

QVariant CallLogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& r = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole: return text(index.row(), index.column());
    case Qt::BackgroundRole:
      // The marks are tested before the banding, so a yellow or lime cell keeps its colour on odd
      // and even rows alike.
      if (index.column() == 1 && r.call.buff == "B") return kYellow;
      if (index.column() == 3 && r.lime) return kLime;
      return index.row() % 2 ? kBand : QColor(Qt::white);
    case Qt::ForegroundRole: return QColor(Qt::black);
    default: return {};
  }
}

QVariant CallLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(kHeadings[section]);
  return {};
}

void CallLogModel::setRows(std::vector<callerid::CallLogRow> rows) {
  beginResetModel();
  rows_.clear();
  rows_.reserve(rows.size());
  for (auto& call : rows) {
    // Read before the move on the next line, which may leave `call.stat` empty.
    const bool lime = call.stat == "S";
    rows_.push_back({std::move(call), lime});
  }
  endResetModel();
}

// The caller decides on lime here; unlike in setRows it is not derived from the row's state.
void CallLogModel::appendRow(callerid::CallLogRow row, bool lime) {
  const int at = rowCount();
  // Qt needs the announcement before the rows change. The old count is both first and last index:
  // with 5 rows present, the new one is row 5.
  beginInsertRows({}, at, at);
  rows_.push_back({std::move(row), lime});
  endInsertRows();
}

// `row` must exist, as it is not checked. The lime flag stays as it was, even if the new call has
// another state. The whole row is reported as changed, because the flag "B" also affects a cell's
// colour.
void CallLogModel::updateRow(int row, const callerid::CallLogRow& call) {
  rows_[static_cast<std::size_t>(row)].call = call;
  emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

int CallLogModel::rowOfPosition(std::uint32_t position) const {
  if (position == 0) return -1;
  // Searches from the bottom, so the lowest row wins if a position occurs twice; -1 means no row
  // has it.
  for (int r = rowCount() - 1; r >= 0; --r)
    if (rows_[static_cast<std::size_t>(r)].call.position == position) return r;
  return -1;
}
