// The best-customer list " 보고서-우수고객/기간별실적통계" with its range dialog, and the frame it shares with
// the dormant-customer list: the customers with the run count and fare total of a computed period, the
// search, sort, register and run-history keys, the print and the group SMS over the listed customers.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <string>
#include <vector>

#include "base/ui/TableModel.h"
#include "base/ui/uQMScope92.h"
#include "customers/PeriodFigures.h"
#include "xbase/Table.h"

class FormLayout;
class FunctionKeys;
class QLabel;
class QRadioButton;
class RegisterGrid;
class THBPrt52;
class TxEdit;

// What the two period lists share. The window opens KWM and KWH with automatic saving when shown and
// closes them when it closes.
class CustomerFigureList : public QDialog {
public:
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  QLabel* title() const { return title_; }
  xb::Table& customers() { return customers_; }
  int rangeCount() const { return rangeCount_; }
  const std::string& rangeFilter() const { return rangeFilter_; }

  // F11 and F12 as each list has them; F9.
  virtual void chooseRange() = 0;
  virtual void wholeRange();
  virtual void print() = 0;

  void search();
  void sort();
  void openInRegister();
  void openRunHistory();
  void sendGroupSms();
  void done(int result) override;

protected:
  struct Frame {
    const char* objectName;
    const char* caption;
    const char* key;       // position, grid layout and the SORT entry
    const char* orderTag;  // the order it opens in
  };
  CustomerFigureList(QWidget* owner, const Frame& frame, std::vector<TableModel::Column> columns);
  void showEvent(QShowEvent* event) override;

  // Writes every customer's figures of the period under the title label `titleText`; then `filter`
  // chooses the listed customers (none when empty).
  void computePeriod(const std::string& from, const std::string& to, const std::string& titleText);
  void applyFilter(const std::string& filter);
  // Prints the listed customers in the list's order, the operator choosing where the print starts.
  void runPrint(THBPrt52& report, const std::string& printTitle);
  void refresh();
  void showStatus();

private:
  void closeTables();

  Frame frame_;
  xb::Table customers_, runs_;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  QLabel* title_ = nullptr;
  FormLayout* layout_ = nullptr;
  int rangeCount_ = 0;
  std::string rangeFilter_;
};

// " 범위설정" of the best-customer list: the period of the runs and what the list keeps of the customers.
class TFormKWScope38 : public TFormQMScope92 {
public:
  explicit TFormKWScope38(QWidget* owner = nullptr);
  customers::DatePeriod period() const;
  customers::Threshold threshold() const;

  QRadioButton* radioMode(int mode) const { return modes_[mode - 1]; }
  TxEdit* editCost() const { return cost_; }
  TxEdit* editCount() const { return count_; }
  TxEdit* editCountFrom() const { return countFrom_; }
  TxEdit* editCountTo() const { return countTo_; }

private:
  QRadioButton* modes_[3] = {};
  TxEdit* cost_ = nullptr;
  TxEdit* count_ = nullptr;
  TxEdit* countFrom_ = nullptr;
  TxEdit* countTo_ = nullptr;
};

class TFormHBWooSu : public CustomerFigureList {
public:
  explicit TFormHBWooSu(QWidget* owner = nullptr);

  // Computes the period's figures and lists the customers the threshold keeps (all of them in mode 1).
  void computeRange(const customers::DatePeriod& period, const customers::Threshold& threshold);

  void chooseRange() override;
  void wholeRange() override;
  void print() override;
};
