// The entry form " 거래내역" (TFormQMTaxItem): a new tax document or the register's current one, its header
// with the buyer's details, 20 item rows with amounts and VAT computed as they are typed, the totals and the
// balance; the save runs the rules of tax/TaxEntry on the register's two data sets.
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "base/ui/FormFrame.h"
#include "tax/TaxEntry.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TxEdit;
class FunctionKeys;

class TFormQMTaxItem : public DialogFrame {
public:
  // `entryMode` "신규" or "수정"; the header data set stands on the row to change.
  TFormQMTaxItem(xb::Table& taxTable, xb::Table& taxItemTable, const tax::TSGSet& settings,
                 const std::string& entryMode, QWidget* parent = nullptr);

  // One item row's controls, in the form's column order.
  struct Row {
    TxEdit *date, *item, *standard, *price, *quantity, *unit, *amount, *vat;
    QCheckBox* included;
  };
  const Row& row(int n) const { return rows_[static_cast<std::size_t>(n - 1)]; }  // 1-based
  TxEdit* edit(const char* field) const { return edits_.at(field); }
  QComboBox* issueKind() const { return issueKind_; }
  QComboBox* payment() const { return payment_; }
  QComboBox* state() const { return state_; }
  QPushButton* buttonSave() const { return save_; }

  void saveDocument();   // F12
  void copyEarlier();    // "세금계산서 발행내역"
  void pickIssueDate();  // "*발행일자"
  // Leaving a row's price or quantity, clicking its box: limits, amount, VAT, totals.
  void priceLeft(int n);
  void quantityLeft(int n);
  void vatRule(int n);
  void balanceLeft();

private:
  void fill(const tax::TaxDocument& doc);
  void showState(const QString& state);
  tax::TaxDocument collect() const;
  void tookAsRead(const tax::TaxDocument& loaded);
  void computeAmount(int n);
  void totals();
  std::int64_t number(const TxEdit* e) const;

  xb::Table& headers_;
  xb::Table& lines_;
  tax::TSGSet settings_;
  bool newMode_;
  std::uint32_t own_ = 0;
  std::string oldNumber_;
  // The document as the form loaded and showed it: a change save writes only what the operator changed.
  RowAsRead asRead_;
  std::array<tax::TaxEntryRow, tax::kMaxLines> rowsAsRead_, rowsAsShown_;
  std::map<std::string, TxEdit*> edits_;
  std::array<Row, tax::kMaxLines> rows_{};
  QComboBox *issueKind_, *payment_, *state_;
  QLabel* partnerLabel_;
  QLabel *bizError_, *subError_;
  QPushButton* save_;
  FunctionKeys* keys_;
};
