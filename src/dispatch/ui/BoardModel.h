// The board grid's model over the KWD data set: the rows in the data set's order, their texts read on
// demand, and a re-read that keeps the grid's current row and scroll position, so the live refresh never
// makes the grid jump or flicker.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "dispatch/BoardLogic.h"

namespace xb {
class Table;
}

class BoardModel : public QAbstractTableModel {
public:
  explicit BoardModel(xb::Table& board, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Walks the data set's order afresh. Rows that are still there keep their place in every view (current
  // row, selection); the texts are read again when next shown. A closed table gives an empty grid.
  void reRead();

  // The record of a grid row (0 for none) and the grid row of a record (-1 for none).
  std::uint32_t recnoAt(int row) const;
  int rowOf(std::uint32_t recno) const;

  // Display width of a column in CP949 bytes (0 before the first read).
  int columnWidth(int column) const;

private:
  const std::vector<QString>& rowTexts(int row) const;

  xb::Table& board_;
  std::vector<int> fieldIndexes_;
  std::vector<int> widths_;
  std::vector<std::uint32_t> recnos_;
  std::unordered_map<std::uint32_t, int> rowOfRecno_;
  mutable std::unordered_map<int, std::vector<QString>> texts_;
};
