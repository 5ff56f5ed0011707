// The call-log grid's model: the loaded call rows in the grid's 14 columns, with the row bands, the yellow
// date-time cell of a call not taken live and the lime line cell of a text message.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "callerid/CallRegistration.h"

class CallLogModel : public QAbstractTableModel {
public:
  static constexpr int kColumns = 14;
  static constexpr int kPositionColumn = 13;

  explicit CallLogModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // A full load: the line cell of every text message is lime.
  void setRows(std::vector<callerid::CallLogRow> rows);
  // One row at the bottom; `lime` paints its line cell.
  void appendRow(callerid::CallLogRow row, bool lime);
  // Replaces a row's texts, keeping its colours.
  void updateRow(int row, const callerid::CallLogRow& call);

  const callerid::CallLogRow& call(int row) const { return rows_[static_cast<std::size_t>(row)].call; }
  // The cell text as the grid shows it.
  QString text(int row, int column) const;
  // The grid row of a record number, searched from the bottom; -1 when it is not shown.
  int rowOfPosition(std::uint32_t position) const;

private:
  struct Row {
    callerid::CallLogRow call;
    bool lime = false;
  };
  std::vector<Row> rows_;
};
