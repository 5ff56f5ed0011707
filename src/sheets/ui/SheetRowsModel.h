// The grid model of the spreadsheet windows: rows of cell texts shown as a sheet, columns headed "A", "B",
// … and rows numbered from 1 in the fixed column at the left, so that cell i of a row is column A+i.
#pragma once

#include <QAbstractTableModel>
#include <string>
#include <vector>

class SheetRowsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using Row = std::vector<std::string>;
  explicit SheetRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void setRows(std::vector<Row> rows);
  const std::vector<Row>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::vector<Row> rows_;
  int columns_ = 0;
};
