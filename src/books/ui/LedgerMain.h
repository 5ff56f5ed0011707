// The bank, loan and card ledgers " 예금관리", " 대출관리", " 카드관리": one form configured three times,
// each made at program start and kept on top, with its grid, card, keys, filter by one name, search, order,
// the bank's balances and settings, and its grid's pop-up menu.
#pragma once

#include "base/ui/CardState.h"
#include "base/ui/FormFrame.h"
#include "books/BankLedger.h"
#include "base/rowsave.h"
#include "books/LedgerRecord.h"
#include "xbase/Table.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

class FunctionKeys;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class RegisterGrid;
class TxEdit;
struct LedgerDesign;

class TFormLedgerMain : public WindowFrame {
public:
  TFormLedgerMain(books::LedgerKind kind, QWidget* parent = nullptr);
  ~TFormLedgerMain() override;

  xb::Table& table() { return ledger_; }
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  QGroupBox* card() const { return card_; }
  QLabel* recordLabel() const { return count_; }
  TxEdit* edit(const std::string& field) const { return edits_.at(field); }
  QPlainTextEdit* memo() const { return memo_; }
  const std::string& AccountFilter() const { return accountFilter_; }

  void NewEntry();
  void ChangeEntry();
  void DeleteEntry();
  void SaveEntry();
  void CancelOrClose();
  void FindEntry();
  void ChooseOrder();
  void RecomputeBalances();
  void FilterOneName();
  void ClearFilter();
  void ShowSettings();
  // The range dialog, then the report over the chosen range, the grid's order and its one-name filter.
  void PrintReport(books::LedgerReport report);
  void ShowList();
  void ColourColumns();
  void ShowRecordCount();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void showEntry();
  void clearEntry();
  void endEntry();
  void reloadAt(std::uint32_t recno);
  void pick(const std::string& field);
  void popUp(const QPoint& at);
  books::LedgerRecord typedRow() const;

  books::LedgerKind kind_;
  const LedgerDesign& design_;
  xb::Table ledger_;
  std::filesystem::path folder_;
  std::string accountFilter_;
  std::uint32_t editing_ = 0;
  RowAsRead asRead_;  // the row as the entry panel last showed it, for a change save
  RegisterGrid* grid_;
  FunctionKeys* keys_;
  QLabel* count_;
  QGroupBox* card_;
  QPlainTextEdit* memo_;
  std::map<std::string, TxEdit*> edits_;
  std::unique_ptr<CardState> state_;
};

class TFormBankMain : public TFormLedgerMain {
public:
  explicit TFormBankMain(QWidget* parent = nullptr) : TFormLedgerMain(books::LedgerKind::Bank, parent) {}
};
class TFormLentMain : public TFormLedgerMain {
public:
  explicit TFormLentMain(QWidget* parent = nullptr) : TFormLedgerMain(books::LedgerKind::Loan, parent) {}
};
class TFormCardMain : public TFormLedgerMain {
public:
  explicit TFormCardMain(QWidget* parent = nullptr) : TFormLedgerMain(books::LedgerKind::Card, parent) {}
};
