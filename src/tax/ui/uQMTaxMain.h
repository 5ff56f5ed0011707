// The tax-document register " 세금계산서/거래명세서 관리" (TFormQMTaxMain): the documents in a grid with
// their mark column and state colours, the entry form for a new or the current document, search, order,
// scope (TFormQMScope45), marks, deletion, renumbering and the settings; and the one-line prompt
// TFormQMStatGet. Long-lived: made at program start, hidden when closed, its tables opened at each showing.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <filesystem>
#include <string>

#include "base/ui/FormFrame.h"
#include "base/ui/PeriodChoiceBox.h"
#include "tax/TaxRegister.h"
#include "tax/TaxSettings.h"
#include "tax/TaxTables.h"
#include "xbase/Table.h"

class FunctionKeys;
class QLabel;
class QLineEdit;
class QRadioButton;
class RegisterGrid;
class TxEdit;

class TFormQMTaxMain : public WindowFrame {
public:
  explicit TFormQMTaxMain(QWidget* parent = nullptr);
  ~TFormQMTaxMain() override;

  RegisterGrid* grid() const { return grid_; }
  FunctionKeys* keys() const { return keys_; }
  xb::Table& taxTable() { return headers_; }
  xb::Table& taxItemTable() { return lines_; }
  const tax::TSGSet& taxSettings() const { return settings_; }
  const std::string& markCode() const { return markCode_; }
  int markCount() const { return markCount_; }
  int scopeCount() const { return scopeCount_; }
  const std::string& scopeFilter() const { return scopeFilter_; }
  QLabel* recordLabel() const { return recordLabel_; }

  void LoadTaxSettings();
  void newDocument();     // F2
  void changeDocument();  // F3
  void seekDocument();    // F5
  void sortOrder();       // F6
  void setScope();        // F11
  void allDocuments();    // F12
  void toggleMark();      // Space
  void deleteDocument();  // pop-up 3, Ctrl+D
  void renumber();        // pop-up 4
  void settings();        // "환경설정"
  void printInvoices();   // F7
  void printStatements(); // F8
  void printIssueList(bool byBuyer);  // F9, F10
  void showHistory();                 // "개별발행이력"
  void electronicIssue();             // "전자세금계산서"
  void cancelCurrentInvoice();        // pop-up 1
  void cancelInvoiceByKey();          // pop-up 2
  class TFormQMTaxBaro* baro() const { return baro_; }
  class TFormQMTaxPri* history() const { return history_; }
  // Applies a scope as the range dialog's OK does.
  void applyScope(const tax::TaxScope& scope);

  static constexpr const char* kMarkField = tax::qmtax::mark;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void openTables();
  void closeTables();
  void showMenu(const QPoint& at);
  void refresh();
  void updateLabel();
  template <class Print>
  void printMarkedOrCurrent(const std::string& title);
  // Whether a supplier is set for `work`; otherwise the refusal is shown.
  bool supplierSet(std::string_view work);

  std::filesystem::path folder_;
  xb::Table headers_, lines_;
  tax::TSGSet settings_;
  std::string markCode_ = "0000";
  int markCount_ = 0;
  std::string scopeFilter_;
  int scopeCount_ = 0;
  bool scoped_ = false;
  RegisterGrid* grid_ = nullptr;
  FunctionKeys* keys_ = nullptr;
  QLabel* recordLabel_ = nullptr;
  class TFormQMTaxPri* history_ = nullptr;
  class TFormQMTaxBaro* baro_ = nullptr;
};

// The scope dialog " 범위설정": one day, one month, a period or no date ("지정안함"), and the
// electronic-issue choice kept in [QMScope45] SCOPE.
class TFormQMScope45 : public DialogFrame {
public:
  explicit TFormQMScope45(QWidget* parent = nullptr);
  tax::TaxScope scope() const;
  QRadioButton* radioMode(int i) const { return choice_->radio(static_cast<PeriodChoiceBox::Kind>(i + 1)); }
  QRadioButton* radioChoice(int i) const { return choices_[i]; }
  TxEdit* editDay() const { return choice_->editDay(); }
  TxEdit* editMonth() const { return choice_->editMonth(); }
  TxEdit* editFrom() const { return choice_->editFrom(); }
  TxEdit* editTo() const { return choice_->editTo(); }

protected:
  void done(int result) override;

private:
  PeriodChoiceBox* choice_;
  QRadioButton* choices_[3];
};

// A one-line prompt: a caption, a label and the typed text; F12 or Enter confirm, Esc cancels.
class TFormQMStatGet : public DialogFrame {
public:
  TFormQMStatGet(const QString& caption, const QString& label, const QString& text, QWidget* parent = nullptr);
  QString text() const;
  QLineEdit* edit() const { return edit_; }

private:
  QLineEdit* edit_;
};
