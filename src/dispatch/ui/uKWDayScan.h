// The customer lookup " 고객검색" that precedes every new order: the operator types part of a name, shop or
// telephone number (or "/" and a customer number) and picks the customer, or asks for a new one.
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <cstdint>
#include <string>

#include "dispatch/CustomerLookup.h"
#include "xbase/Table.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class FormLayout;
class TableModel;
class TxEdit;

class TFormKWDayScan : public QDialog {
  Q_OBJECT
public:
  // Works on the board's customer data set, which it leaves in its own order and without a filter.
  explicit TFormKWDayScan(xb::Table& customers, QWidget* parent = nullptr);
  ~TFormKWDayScan() override;

  dispatch::LookupResult result() const { return result_; }
  // The chosen customer's record number (with Found).
  std::uint32_t recordNumber() const { return recNo_; }
  // The trimmed search box (with New).
  const std::string& searchText() const { return searchText_; }

protected:
  void showEvent(QShowEvent* event) override;
  void done(int r) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void search();
  void finish(dispatch::LookupResult result);
  void takeCurrent();
  void stepRow(int step);
  void chooseFont();

  xb::Table& customers_;
  FormLayout* layout_;
  TableModel* model_;
  QTableView* grid_;
  TxEdit* searchBox_;
  QLabel* line1_;
  QLabel* line2_;
  QPushButton* takeButton_;
  QCheckBox* autoTake_;
  QMenu* popup_;
  int previousTag_ = 0;
  bool open_ = false;
  dispatch::LookupResult result_ = dispatch::LookupResult::Cancel;
  std::uint32_t recNo_ = 0;
  std::string searchText_;
};
