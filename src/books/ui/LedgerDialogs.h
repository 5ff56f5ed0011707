// The small modal forms of the bank, loan and card ledgers, each one family configured three times: the
// name list (" 은행자료", " 대출자료", " 카드자료"), the picker (" 은행찾기", " 대출찾기", " 카드찾기"),
// the text search (" 자료찾기"), the order chooser (" 정렬순서"), and the bank's settings dialog.
#pragma once

#include "base/ui/CardState.h"
#include "base/ui/FindNextDialog.h"
#include "base/ui/FormFrame.h"
#include "base/ui/SortOrderDialog.h"
#include "books/LedgerRecord.h"
#include "xbase/Table.h"

#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

class FunctionKeys;
class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class RegisterGrid;
class TxEdit;

// The navigator and the record label "number / count" under a ledger's or list's grid; the label.
QLabel* AddRecordLabel(QBoxLayout* root, RegisterGrid* grid, QWidget* window);

// The name list of a ledger: its table with a card, new, change, delete and save.
class TFormLedgerData : public DialogFrame {
public:
  TFormLedgerData(books::LedgerKind kind, QWidget* parent = nullptr);
  ~TFormLedgerData() override;

  xb::Table& table() { return list_; }
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  TxEdit* edit(int field) const { return edits_.at(static_cast<std::size_t>(field)); }
  const CardState& cardState() const { return *state_; }

  void NewRow();
  void ChangeRow();
  void DeleteRow();
  void SaveRow();
  void CancelOrClose();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void showRow();
  void enter(CardState::State state);
  void updateCount();

  books::LedgerKind kind_;
  const books::LedgerFamily& family_;
  xb::Table list_;
  std::filesystem::path folder_;
  std::uint32_t editing_ = 0;
  RowAsRead asRead_;  // the row shown, as read when it was shown
  RegisterGrid* grid_;
  FunctionKeys* keys_;
  QLabel* count_;
  QGroupBox* card_;
  std::vector<TxEdit*> edits_;
  std::unique_ptr<CardState> state_;
};

// The picker: the list in key order; OK with F12, Enter or a double click. `SelectedName` is the key field of
// the row current when it closed, padded to its width, whatever the result; callers take it only on OK.
class TFormLedgerSeek : public DialogFrame {
public:
  TFormLedgerSeek(books::LedgerKind kind, QWidget* parent = nullptr);
  ~TFormLedgerSeek() override;
  std::string SelectedName;
  RegisterGrid* grid() const { return grid_; }
  xb::Table& table() { return list_; }

protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

private:
  books::LedgerKind kind_;
  xb::Table list_;
  RegisterGrid* grid_;
  FunctionKeys* keys_;
};
// The picked name on OK, std::nullopt on cancel.
std::optional<std::string> PickLedgerName(books::LedgerKind kind, QWidget* parent);

// The order chooser over the ledger's data set.
class TFormLedgerSort : public SortOrderDialog {
public:
  TFormLedgerSort(books::LedgerKind kind, xb::Table& ledger, QWidget* parent = nullptr);
};

// The text search over the ledger's data set.
class TFormLedgerFound : public FindNextDialog {
public:
  // `followed` runs after each hit (the table stands on it): the window's grid shows the row found while the
  // dialog stays open for the next find.
  TFormLedgerFound(books::LedgerKind kind, xb::Table& ledger, QWidget* parent = nullptr,
                   std::function<void()> followed = {});
};

// " 예금관리(환경설정)": the two bank settings, written by its one button.
class TFormBankStat : public DialogFrame {
public:
  explicit TFormBankStat(const std::filesystem::path& dataFolder, QWidget* parent = nullptr);
  QRadioButton* perAccount() const { return perAccount_; }
  QRadioButton* overall() const { return overall_; }
  QCheckBox* autoBalance() const { return auto_; }
  void Confirm();

private:
  std::filesystem::path folder_;
  QRadioButton* perAccount_;
  QRadioButton* overall_;
  QCheckBox* auto_;
};
