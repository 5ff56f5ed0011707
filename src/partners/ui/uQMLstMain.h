// The partner transactions window " 거래내역": the partner's rows with the entry panel, the running balance
// and the statement on the first tab; every partner's receivables and every transaction of a period on the
// other two, each exportable as a spreadsheet. Opened modally by the partner card for its partner; the
// rules live in partners/Transactions and partners/TransactionPrint.
#pragma once

#include <QWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/rowsave.h"
#include "base/ui/CardState.h"
#include "base/ui/FormFrame.h"
#include "partners/Transactions.h"
#include "xbase/Table.h"

class FunctionKeys;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class RegisterGrid;
class ShownRow;
class TxEdit;

class TFormQMLstMain : public DialogFrame {
public:
  explicit TFormQMLstMain(QWidget* parent = nullptr);
  ~TFormQMLstMain() override;

  // The owner, set before showing: its number as stored, its name and its kind ("C").
  void setOwner(const std::string& number, const std::string& name, const std::string& kind);

  // The keys' actions.
  void ShowTransaction();
  void newRow();
  void changeRow();
  void deleteRow();
  void recalc();
  void printStatement();
  void openSettings();
  void saveRow();
  void cancelRow();
  void FillReceivables();
  void FillPeriodList();
  void exportList();

  QString mode() const;
  TxEdit* edit(const char* field) const;
  QCheckBox* box(const char* key) const;
  QTabWidget* tabs() const { return tabs_; }
  QTableWidget* receivables() const { return lists_[0]; }
  QTableWidget* periodList() const { return lists_[1]; }
  TxEdit* periodFrom() const { return periodFrom_; }
  TxEdit* periodTo() const { return periodTo_; }
  FunctionKeys* keys() const { return keys_; }
  RegisterGrid* grid() const { return grid_; }
  xb::Table& rows() { return rows_; }
  const std::string& ownerKey() const { return owner_; }

  static constexpr const char* kPositionKey = "LstMain";
  static constexpr const char* kGridKey = "QMLstMain";

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* buildDataTab();
  QWidget* buildListTab(int which);
  void enter(CardState::State state);
  partners::TransactionAmounts amounts() const;
  void showAmounts(const partners::TransactionAmounts& a);
  void applyAmountRules(bool withVat);
  void pickDate(TxEdit* into);
  void pickContent();
  void fillList(int which);
  void tabChanged(int index);

  std::filesystem::path folder_;
  std::string number_, name_, kind_ = partners::kPartnerKind, owner_;
  xb::Table rows_;
  QTabWidget* tabs_ = nullptr;
  QLabel* ownerName_ = nullptr;
  RegisterGrid* grid_ = nullptr;
  ShownRow* shown_ = nullptr;  // the panel follows the grid; a change of a row removed meanwhile is refused
  QGroupBox* entry_ = nullptr;
  std::map<std::string, TxEdit*> edits_;
  std::map<std::string, QCheckBox*> boxes_;
  QPlainTextEdit* memo_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  std::unique_ptr<CardState> state_;
  QTableWidget* lists_[2] = {nullptr, nullptr};
  TxEdit* periodFrom_ = nullptr;
  TxEdit* periodTo_ = nullptr;
  std::uint32_t editing_ = 0;
  RowAsRead asRead_;  // the row as the panel shows it, for a change's save
};
