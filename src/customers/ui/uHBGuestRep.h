// The customer ledger " 고객관리대장": the customer table as a grid for work on many customers at once
// (restrict by registration date, mark by hand or by conditions, renumber, print lists and cards, group SMS,
// spreadsheet export and import, delete), with its registration-date dialog and its condition dialog.
#pragma once

#include "base/ui/TxEdit.h"
#include <QDialog>
#include <QWidget>
#include <QCheckBox>
#include <QLabel>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ui/TableModel.h"
#include "base/ui/uQMScope92.h"
#include "customers/GuestLedger.h"
#include "xbase/Table.h"

class FunctionKeys;
class QCheckBox;
class QLabel;
class QLineEdit;
class RegisterGrid;
class FormLayout;

// The registration list's columns: what the ledger shows after its three own, and the best- and
// dormant-customer lists around their period figures.
std::vector<TableModel::Column> CustomerListColumns();

// " 범위설정" of the registration date: the day / month / period dialog under its own position.
class TFormKWScope01 : public TFormQMScope92 {
public:
  explicit TFormKWScope01(QWidget* owner = nullptr);
  // The choice after OK.
  customers::DatePeriod period() const;
};

// " 다중선택 조건 ( ...이면서 ...인 )": thirteen conditions, stored as typed when it closes.
class TFormHBGuestScope : public QDialog {
public:
  explicit TFormHBGuestScope(QWidget* owner = nullptr);
  // The expression of the used conditions after the dialog closed (".T." when none).
  const std::string& expression() const { return expression_; }
  QCheckBox* check(int i) const { return checks_[i]; }
  TxEdit* from(int i) const { return from_[i]; }
  TxEdit* to(int i) const { return to_[i]; }

  void done(int result) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void alignCustomerNumbers(bool rightAligned);

  std::array<QCheckBox*, customers::kScopeFields> checks_{};
  std::array<TxEdit*, customers::kScopeFields> from_{};
  std::array<TxEdit*, customers::kScopeFields> to_{};
  std::string expression_ = ".T.";
};

class TFormHBGuestRep : public QWidget {
public:
  explicit TFormHBGuestRep(QWidget* parent = nullptr);

  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  QLabel* title() const { return title_; }
  xb::Table& customers() { return customers_; }
  const std::string& markCode() const { return markCode_; }
  int markCount() const { return markCount_; }

  // The actions behind the keys and the pop-up menu.
  void toggleMark();
  void restrictByDate(const customers::DatePeriod& period);
  void selectByExpression(const std::string& expression);
  void dropSelection();
  void printList();
  void sendGroupSms();
  void printLabels();
  void exportSheet();
  void importSheet();
  void deleteCurrent();
  void renumber(bool automatic);
  void openInRegister();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Runs `work` with only the marked customers (within the restriction) in the data set, then puts back.
  template <class Work>
  void withWorkingSet(Work work);
  void closeTables();
  void refresh();

  xb::Table customers_, runs_, events_;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  QLabel* title_ = nullptr;
  FormLayout* layout_ = nullptr;
  std::string markCode_ = "0000";
  int markCount_ = 0;
  std::string filterText_;
  bool filterActive_ = false;
  int restrictCount_ = 0;
};
