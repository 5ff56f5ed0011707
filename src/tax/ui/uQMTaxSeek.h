// The register's three small dialogs: the quick search " 빠른검색" (TFormQMTaxSeek) on the registers'
// search-and-pick dialog with its own data set, the order " 정렬순서" (TFormQMTaxSort) on the sort-order
// dialog, and the renumbering " 문서번호정리" (TFormQMTaxChange), whose run is tax/TaxRenumber's.
#pragma once

#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <string>

#include "base/ui/FormFrame.h"
#include "base/ui/SearchPickDialog.h"
#include "base/ui/SortOrderDialog.h"
#include "tax/TaxTables.h"
#include "xbase/Table.h"

class QComboBox;
class RenumberProgress;
class QLabel;
class QRadioButton;

// The search's own data set, opened before the dialog that shows it.
struct TaxSeekTable {
  TaxSeekTable();
  xb::Table seekTable;
};

class TFormQMTaxSeek : private TaxSeekTable, public SearchPickDialog {
public:
  // `scopeCount` above 0: `scopeFilter` is the base filter the dialog starts with and returns to.
  TFormQMTaxSeek(int scopeCount, const std::string& scopeFilter, QWidget* parent = nullptr);
  ~TFormQMTaxSeek() override;
  void search(const QString& typed) override;
  // After OK: the chosen document and its record number.
  const tax::TaxRecord& found() const { return found_; }
  std::uint32_t foundRecNo() const { return chosenRecno(); }
  QRadioButton* radioText() const { return radioText_; }
  QRadioButton* radioDate() const { return radioDate_; }
  QLabel* resultLine() const { return result_; }

protected:
  void done(int result) override;

private:
  void restoreFilter();
  int scopeCount_;
  std::string scopeFilter_;
  tax::TaxRecord found_;
  QRadioButton *radioText_, *radioDate_;
  QLabel* result_;
};

// The order dialog: tags 1-5; "1"-"5" choose and close.
class TFormQMTaxSort : public SortOrderDialog {
public:
  TFormQMTaxSort(xb::Table& taxTable, QWidget* parent = nullptr);
};

class TFormQMTaxChange : public DialogFrame {
public:
  TFormQMTaxChange(xb::Table& taxTable, xb::Table& taxItemTable, QWidget* parent = nullptr);
  QComboBox* digits() const { return digits_; }
  void run();  // "진행[F12]"

protected:
  // The same dialog over other numbers: its window name; `renumber` does the run.
  TFormQMTaxChange(const char* name, QWidget* parent);
  struct Outcome {
    std::string message;  // shown after the run
    bool close = false;
  };
  virtual Outcome renumber(int digits, RenumberProgress& progress);

private:
  xb::Table* headers_ = nullptr;
  xb::Table* lines_ = nullptr;
  QComboBox* digits_;
};
