// The cash book " 금전관리": the entries of one month with their running balance, one entry edited at a time
// in the side panel, the month buttons, the search, the order, the copy from last month and the
// spreadsheet export and import of the month.
#pragma once

#include "base/ui/CardState.h"
#include "base/ui/FormFrame.h"
#include "books/CashBook.h"
#include "xbase/Table.h"

#include <filesystem>
#include <memory>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

class FunctionKeys;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPoint;
class RegisterGrid;
class TxEdit;

class TFormCoinMain : public WindowFrame {
public:
  explicit TFormCoinMain(QWidget* parent = nullptr);
  ~TFormCoinMain() override;

  books::CashMonth shownMonth() const { return month_; }
  xb::Table& table() { return month_table_; }
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  CardState& card() { return *state_; }
  QGroupBox* panel() const { return panel_; }
  TxEdit* editDay() const { return day_; }
  TxEdit* editDescription() const { return description_; }
  TxEdit* editExpense() const { return expense_; }
  TxEdit* editIncome() const { return income_; }
  TxEdit* editVat() const { return vat_; }
  TxEdit* editRemark() const { return remark_; }
  TxEdit* editOther() const { return other_; }
  QCheckBox* checkVat() const { return vatBox_; }
  QLabel* kindLabel() const { return kind_; }
  QLabel* positionLabel() const { return position_; }
  QPlainTextEdit* memo() const { return memo_; }

  void changeMonth(books::CashMonth month);
  void OpenMonthTable();
  void ShowCurrentEntry();
  void ShowRecordPosition();
  void MarkSortColumn();
  void ClearEntryFields();
  void SetEntryMode(bool newEntry);
  void SetBrowseMode();
  void SaveEntry();
  void DeleteEntry();
  void RecalcAll();
  void FindEntry();
  void ChooseOrder();
  void CopyFromLastMonth();
  void ExportMonth();
  void ImportMonth();
  void PrintPeriod();
  void PrintMonth(int report);  // 92 or 97
  // The phrase picked for the description, with its kind ("수입" moves on to the income).
  void takePhrase(const std::string& phrase, const std::string& kind);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void applyVat();
  void pickDescription();
  void pickDay();
  void pickMonth();
  void showMenu(const QPoint& at);
  void reloadOn(std::uint32_t recno);
  bool hasEntry();
  void standOnCurrent();
  void showResult(const books::CashWriteResult& r, QWidget* focus = nullptr);

  xb::Table month_table_;
  std::filesystem::path folder_;
  books::CashMonth month_;
  bool showing_ = false;
  RegisterGrid* grid_;
  FunctionKeys* keys_;
  std::unique_ptr<CardState> state_;
  QGroupBox* panel_;
  QLabel* yearLabel_;
  QLabel* monthLabel_;
  QLabel* kind_;
  QLabel* position_;
  TxEdit* day_;
  TxEdit* description_;
  TxEdit* expense_;
  TxEdit* income_;
  QCheckBox* vatBox_;
  TxEdit* vat_;
  TxEdit* remark_;
  TxEdit* other_;
  QPlainTextEdit* memo_;
  // The entry as the panel last showed it: a change save writes only what the operator changed over it.
  RowAsRead asRead_;
};
