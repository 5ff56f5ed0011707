// A grid model over an xb::Table data set: one row per visible row of the data set's current order,
// filter and range, read on demand in small blocks so that a large table opens at once. The data set's
// own cursor is where the model finds it after every read. Registers and lists reuse it for their grids.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace xb {
class Table;
}

class TableModel : public QAbstractTableModel {
public:
  struct Column {
    std::string field;  // the table field shown
    QString heading;
  };
  // The texts of one row in column order, for cell colours.
  using RowTexts = std::vector<QString>;
  // A cell's text colour; an invalid colour leaves the grid's own.
  using CellColour = std::function<QColor(int column, const RowTexts& row)>;

  TableModel(xb::Table& table, std::vector<Column> columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Reads the data set afresh: after a change of its order, filter or range, or of its rows.
  void reload();
  // Forgets the texts of one row (after it was written) so that it is read again.
  void rowChanged(int row);

  // The record number of a grid row (0 for none); moves the data set to a grid row; the grid row of the
  // data set's current record (-1 when it has none).
  std::uint32_t recnoAt(int row) const;
  bool goToRow(int row);
  int currentRow() const;

  const std::vector<Column>& columns() const { return columns_; }
  void setCellColour(CellColour colour) { cellColour_ = std::move(colour); }
  // Paints the column whose field is the name of the data set's current index tag yellow and the others
  // white, as every register grid shows its sort column.
  void paintOrderColumn();

private:
  struct Row {
    std::uint32_t recno = 0;
    RowTexts texts;
  };
  static constexpr int kBlock = 64;
  const Row* rowAt(int row) const;
  void loadBlock(int block) const;

  xb::Table& table_;
  std::vector<Column> columns_;
  std::vector<int> fieldIndexes_;
  std::vector<QColor> backgrounds_;
  CellColour cellColour_;
  int rows_ = 0;
  mutable std::map<int, std::vector<Row>> blocks_;
};
