// The all-partners shipment list " 전체 일련번호 출고현황 ": every shipment in one grid with deletion,
// search, sort, spreadsheet export and import (the import row lives in partners/ShipmentRecord).
#pragma once

#include "base/ui/FormFrame.h"
#include "xbase/Table.h"
#include <QLabel>

class FunctionKeys;
class QLabel;
class RegisterGrid;

class TFormQMModelAll : public DialogFrame {
public:
  // `callerDataSet`: the register's own data set on the table, closed during an import.
  explicit TFormQMModelAll(xb::Table* callerDataSet, QWidget* parent = nullptr);
  ~TFormQMModelAll() override;

  void deleteRow();
  void search();
  void sort();
  void exportList();
  void importList();
  void updateCounter();

  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  xb::Table& rows() { return rows_; }

  static constexpr const char* kPositionKey = "ModelAll1";

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  xb::Table* caller_;
  xb::Table rows_;
  RegisterGrid* grid_ = nullptr;
  QLabel* counter_ = nullptr;
  FunctionKeys* keys_ = nullptr;
};
