// The company-document window (" 세금계산서/거래명세서 발행 - " and the company's name): the lines of one
// company in FXDOCLST.DBF by document number and date, a panel to add, change and delete a line with its
// amounts, and the module's settings dialog. The company register shows it modally for its current
// company; the rules live in tax/CompanyDocTables.
#pragma once

#include <QDialog>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "base/rowsave.h"
#include "base/ui/CardState.h"
#include "base/ui/FormFrame.h"
#include "tax/CompanyDocPrint.h"
#include "tax/CompanyDocTables.h"
#include "tax/TaxSettings.h"
#include "xbase/Table.h"

class FunctionKeys;
class QCheckBox;
class QGroupBox;
class QLabel;
class RegisterGrid;
class TxEdit;

class TFormSGItem : public DialogFrame {
public:
  // `number` is the company's FXDOC01 as stored, `name` its FXDOC03; `companies` stands on the company.
  TFormSGItem(const std::string& number, const std::string& name, xb::Table& companies, QWidget* parent = nullptr);
  ~TFormSGItem() override;

  void newLine();
  void changeLine();
  void deleteLine();
  void openSettings();
  void saveLine();
  void cancelOrClose();
  // The document-number dialog, then the print of the document it names.
  void askAndPrint(bool invoice);
  // The invoice (or statement) print of the answered document; the grid stands afterwards where the print
  // left the lines.
  void printDocument(bool invoice, const tax::DocumentNumberAnswer& answer);
  // The amounts after leaving the price, quantity, supply or rate box (or clicking the VAT box).
  void recalculate();

  const CardState& cardState() const { return *state_; }
  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  TxEdit* edit(const std::string& field) const;
  QCheckBox* includedBox() const { return included_; }
  QLabel* lastNumberLabel() const { return lastNumber_; }
  QLabel* countLabel() const { return count_; }
  QGroupBox* panel() const { return panel_; }
  const tax::TSGSet& settings() const { return settings_; }
  xb::Table& lines() { return lines_; }

  static constexpr const char* kLayoutKey = "SGItem";

protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

private:
  void enter(CardState::State state);
  void displayLine();
  void readSettings();
  void reloadLines();
  std::string number_, name_;
  xb::Table& companies_;
  std::filesystem::path folder_;
  xb::Table lines_;
  tax::TSGSet settings_;
  QGroupBox* panel_ = nullptr;
  std::map<std::string, TxEdit*> edits_;
  QCheckBox* included_ = nullptr;
  QLabel* lastNumber_ = nullptr;
  QLabel* count_ = nullptr;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  std::unique_ptr<CardState> state_;
  std::uint32_t editing_ = 0;
  // The line as the panel shows it, from the moment it shows it: the row a change is written over, and the
  // value a box the operator left as shown stands for.
  RowAsRead asRead_;
  tax::CompanyDocLine shown_;
  std::map<std::string, QString> shownTexts_;
};
